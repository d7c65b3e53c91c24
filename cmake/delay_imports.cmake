# Delay-loaded system DLLs for the Windows build. The programs run as administrator from a
# person's Downloads folder; Windows looks for the DLLs of a program's import table beside it
# before anywhere else, except for those on the system's KnownDLLs list. So every other system
# DLL is delay-loaded: its functions go through a stub that loads the DLL on the first call, from
# the system folder only (the programs' own helper, platform/win32/delay_load.cpp), after the
# program's entry has restricted the search to the system folder for what those DLLs load in turn
# (platform/win32/program_entry.cpp). docs/platform.md, "DLL loading", has the list and the reason.
#
# For each name below, a delay import library is made from the toolchain's import library (its
# exports as nm lists them, through dlltool) and an imported target of the same name stands for
# it, so every `target_link_libraries(... crypt32)` of ours and of the libraries' own CMake files
# (curl names crypt32 and bcrypt) links the delay-loaded form.
set(TESSARON_DELAY_LOADED_DLLS bcrypt crypt32 d2d1 dwrite oleacc winhttp)

find_program(TESSARON_DLLTOOL ${TESSARON_WIN_TRIPLE}-dlltool REQUIRED)
set(_delay_dir ${CMAKE_BINARY_DIR}/delay-imports)
file(MAKE_DIRECTORY ${_delay_dir})
foreach(_name ${TESSARON_DELAY_LOADED_DLLS})
  find_library(_import_lib_${_name} NAMES lib${_name}.a REQUIRED NO_CACHE)
  set(_def ${_delay_dir}/${_name}.def)
  set(_lib ${_delay_dir}/lib${_name}_delay.a)
  if(NOT EXISTS ${_lib} OR ${_import_lib_${_name}} IS_NEWER_THAN ${_lib})
    execute_process(COMMAND ${CMAKE_NM} -g ${_import_lib_${_name}} OUTPUT_VARIABLE _symbols
                    RESULT_VARIABLE _result)
    if(NOT _result EQUAL 0)
      message(FATAL_ERROR "nm cannot read ${_import_lib_${_name}}")
    endif()
    # Each function has an import address symbol "__imp_Name" (32-bit: "__imp__Name@bytes").
    string(REGEX MATCHALL "[0-9a-fA-F]+ I __imp_[^\n]+" _imports "${_symbols}")
    set(_exports "")
    foreach(_line ${_imports})
      string(REGEX REPLACE "^[0-9a-fA-F]+ I __imp_" "" _export "${_line}")
      if(CMAKE_SIZEOF_VOID_P EQUAL 4)
        string(REGEX REPLACE "^_" "" _export "${_export}")
      endif()
      string(APPEND _exports "  ${_export}\n")
    endforeach()
    file(WRITE ${_def} "LIBRARY ${_name}.dll\nEXPORTS\n${_exports}")
    # --kill-at: the 32-bit names are decorated with their argument bytes, the DLL's are not.
    execute_process(COMMAND ${TESSARON_DLLTOOL} --kill-at --input-def ${_def}
                            --dllname ${_name}.dll --output-delaylib ${_lib}
                    RESULT_VARIABLE _result ERROR_VARIABLE _error)
    if(NOT _result EQUAL 0)
      message(FATAL_ERROR "dlltool cannot make the delay import library of ${_name}: ${_error}")
    endif()
    # The 32-bit linker drops the code section of an import library member whose function
    # symbol nobody calls by name, taking it for the jump stub that a call through __imp_ does
    # without. A delay-load thunk is what that slot holds until the first call, so it must stay:
    # as a data-flagged section of another name (placed in .text all the same) it is not taken
    # for a jump stub. Without this every delay-loaded call of a 32-bit program jumps to 0.
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      execute_process(COMMAND ${CMAKE_OBJCOPY}
                              --rename-section .text=.text$delay,contents,alloc,load,readonly,data
                              ${_lib}
                      RESULT_VARIABLE _result ERROR_VARIABLE _error)
      if(NOT _result EQUAL 0)
        message(FATAL_ERROR "objcopy cannot keep the delay-load thunks of ${_name}: ${_error}")
      endif()
    endif()
  endif()
  add_library(${_name} STATIC IMPORTED)
  set_target_properties(${_name} PROPERTIES IMPORTED_LOCATION ${_lib})
endforeach()

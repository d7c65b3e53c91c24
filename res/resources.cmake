# Build-time resources: tessaron_pack_zip packs a folder into a ZIP, tessaron_add_resources turns
# files into a static library holding a resource table (toolkit/skin/resource_table.h); on Windows
# the table only names them and tessaron_windows_program puts them, with a manifest and a version,
# into the executable's resources (and signs it when the build is given a key).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(TESSARON_RES_TOOLS ${CMAKE_CURRENT_LIST_DIR})

# tessaron_pack_zip(<output.zip> <folder> [DEPENDS <generated files>...] [EXTRA_FOLDERS ...]):
# every file of the folders as a deflated root entry. Files added to the source folder are picked
# up at the next configure (CONFIGURE_DEPENDS).
function(tessaron_pack_zip output folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS;EXTRA_FOLDERS" ${ARGN})
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS ${folder}/*)
  add_custom_command(OUTPUT ${output}
    COMMAND Python3::Interpreter ${TESSARON_RES_TOOLS}/pack_skin.py ${output} ${folder}
            ${ARG_EXTRA_FOLDERS}
    DEPENDS ${_files} ${ARG_DEPENDS} ${TESSARON_RES_TOOLS}/pack_skin.py
    COMMENT "Packing ${folder} into ${output}" VERBATIM)
endfunction()

# tessaron_add_resources(<target> HEADER <name.h> NAMESPACE <ns> FUNCTION <fn>
#                        ENTRIES <type> <id> <file> ...)
# A static library whose header (include it as "<name.h>") declares ns::fn(), the table.
function(tessaron_add_resources target)
  cmake_parse_arguments(ARG "" "HEADER;NAMESPACE;FUNCTION" "ENTRIES" ${ARGN})
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_gen)
  set(_files "")
  list(LENGTH ARG_ENTRIES _n)
  math(EXPR _last "${_n} - 1")
  foreach(_i RANGE 2 ${_last} 3)
    list(GET ARG_ENTRIES ${_i} _f)
    list(APPEND _files ${_f})
  endforeach()
  set(_rc_args "")
  set(_rc_out "")
  if(WIN32)
    set(_rc_out ${_dir}/${target}.rc)
    set(_rc_args --rc ${_rc_out})
  endif()
  add_custom_command(OUTPUT ${_dir}/${ARG_HEADER} ${_dir}/${target}.cpp ${_rc_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}
    COMMAND Python3::Interpreter ${TESSARON_RES_TOOLS}/embed_resources.py ${_rc_args}
            ${_dir}/${ARG_HEADER} ${_dir}/${target}.cpp ${ARG_NAMESPACE} ${ARG_FUNCTION}
            ${ARG_ENTRIES}
    DEPENDS ${_files} ${TESSARON_RES_TOOLS}/embed_resources.py
    COMMENT "Embedding resources of ${target}" VERBATIM)
  add_library(${target} STATIC ${_dir}/${target}.cpp ${_dir}/${ARG_HEADER} ${_rc_out})
  set_source_files_properties(${_rc_out} PROPERTIES HEADER_FILE_ONLY ON)
  target_include_directories(${target} PUBLIC ${_dir})
  target_link_libraries(${target} PUBLIC tessaron_toolkit)
  set_target_properties(${target} PROPERTIES TESSARON_RESOURCE_SCRIPT "${_rc_out}"
                                             TESSARON_RESOURCE_FILES "${_files}")
endfunction()

if(NOT WIN32)
  return()
endif()

# The names and version that the version resource shows, read from where the program keeps them.
file(STRINGS ${PROJECT_SOURCE_DIR}/product/product_values.h _line REGEX "kInitialProductVersion\\[\\] =")
string(REGEX REPLACE ".*\"([0-9.]+)\".*" "\\1" TESSARON_VERSION "${_line}")
file(STRINGS ${PROJECT_SOURCE_DIR}/product/product_values.cpp _line REGEX "kProductName =")
string(REGEX REPLACE ".*\"(.+)\".*" "\\1" TESSARON_PRODUCT "${_line}")
file(STRINGS ${PROJECT_SOURCE_DIR}/product/product_values.cpp _line REGEX "kPublisher =")
string(REGEX REPLACE ".*\"(.+)\".*" "\\1" TESSARON_PUBLISHER "${_line}")
string(REPLACE "." ";" _parts "${TESSARON_VERSION}.0.0.0")
list(SUBLIST _parts 0 4 _parts)
list(JOIN _parts "." TESSARON_VERSION_4)
list(JOIN _parts "," TESSARON_VERSION_COMMAS)

# Authenticode signing of every program the build makes with tessaron_windows_program: a PEM
# certificate (chain) and its PEM private key; the key's pass phrase, if any, in a file.
set(TESSARON_SIGN_CERT "" CACHE FILEPATH "Code-signing certificate (PEM); empty: no signing")
set(TESSARON_SIGN_KEY "" CACHE FILEPATH "Private key (PEM) of the code-signing certificate")
set(TESSARON_SIGN_PASS_FILE "" CACHE FILEPATH "File holding the private key's pass phrase, if any")
set(TESSARON_SIGN_TIMESTAMP_URL "" CACHE STRING
    "RFC 3161 time-stamp server for the signatures (they then outlive the certificate)")
if(TESSARON_SIGN_CERT OR TESSARON_SIGN_KEY)
  find_program(TESSARON_OSSLSIGNCODE osslsigncode REQUIRED)
  if(NOT TESSARON_SIGN_TIMESTAMP_URL)
    message(WARNING "TESSARON_SIGN_TIMESTAMP_URL is not set: the signatures carry no time stamp "
                    "and become invalid when the signing certificate expires.")
  endif()
elseif(CMAKE_BUILD_TYPE STREQUAL "Release")
  message(WARNING "No code-signing certificate (TESSARON_SIGN_CERT, TESSARON_SIGN_KEY): the "
                  "Windows programs of this release build will be unsigned.")
endif()

# tessaron_windows_program(<exe> DESCRIPTION <text> LEVEL asInvoker|requireAdministrator
#                          [RESOURCES <tessaron_add_resources target>] [WINDOWED])
# The executable's resources: the resource table's files, its manifest (execution level, common
# controls 6), its version and its entry point; then, when the build is given a key, its
# Authenticode signature.
# WINDOWED: a window program, which opens no console window when it starts. The resources target
# must be defined before (cmake/windows.cmake orders the folders so).
function(tessaron_windows_program exe)
  cmake_parse_arguments(ARG "WINDOWED" "DESCRIPTION;LEVEL;RESOURCES" "" ${ARGN})
  set(TESSARON_PROGRAM ${exe})
  string(REPLACE "-" "" TESSARON_PROGRAM_ID "${exe}")
  set(TESSARON_DESCRIPTION "${ARG_DESCRIPTION}")
  set(TESSARON_EXECUTION_LEVEL "${ARG_LEVEL}")
  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${exe}_resources)
  set(TESSARON_MANIFEST ${_dir}/${exe}.manifest)
  set(TESSARON_RESOURCE_INCLUDE "")
  set(_depends ${TESSARON_MANIFEST})
  if(ARG_RESOURCES)
    get_target_property(_script ${ARG_RESOURCES} TESSARON_RESOURCE_SCRIPT)
    get_target_property(_files ${ARG_RESOURCES} TESSARON_RESOURCE_FILES)
    set(TESSARON_RESOURCE_INCLUDE "#include \"${_script}\"")
    list(APPEND _depends ${_script} ${_files})
    add_dependencies(${exe} ${ARG_RESOURCES})
  endif()
  configure_file(${TESSARON_RES_TOOLS}/windows/program.manifest.in ${TESSARON_MANIFEST} @ONLY)
  configure_file(${TESSARON_RES_TOOLS}/windows/program.rc.in ${_dir}/${exe}.rc @ONLY)
  set_source_files_properties(${_dir}/${exe}.rc PROPERTIES OBJECT_DEPENDS "${_depends}")
  target_sources(${exe} PRIVATE ${_dir}/${exe}.rc)
  # Its entry point restricts the DLL search to the system folder before the C runtime starts
  # (platform/win32/program_entry.cpp); 32-bit symbols carry a leading underscore.
  set(_entry TessaronConsoleEntry)
  if(ARG_WINDOWED)
    target_link_options(${exe} PRIVATE -mwindows)
    set(_entry TessaronWindowEntry)
  endif()
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(_entry _${_entry})
  endif()
  target_link_libraries(${exe} PRIVATE tessaron_program_entry)
  target_link_options(${exe} PRIVATE -Wl,--entry=${_entry})
  if(TESSARON_SIGN_CERT OR TESSARON_SIGN_KEY)
    add_custom_command(TARGET ${exe} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DOSSLSIGNCODE=${TESSARON_OSSLSIGNCODE}
              -DCERT=${TESSARON_SIGN_CERT} -DKEY=${TESSARON_SIGN_KEY}
              -DPASS_FILE=${TESSARON_SIGN_PASS_FILE} -DNAME=${TESSARON_PRODUCT}
              -DTIMESTAMP_URL=${TESSARON_SIGN_TIMESTAMP_URL}
              -DURL=https://${TESSARON_WEB_HOST} -DPROGRAM=$<TARGET_FILE:${exe}>
              -P ${PROJECT_SOURCE_DIR}/cmake/sign_windows_program.cmake
      COMMENT "Signing ${exe}.exe" VERBATIM)
    # A new certificate or key signs again.
    set_property(TARGET ${exe} APPEND PROPERTY LINK_DEPENDS ${TESSARON_SIGN_CERT}
                 ${TESSARON_SIGN_KEY})
  endif()
endfunction()

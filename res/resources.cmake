# Build-time resources: tessaron_pack_zip packs a folder into a ZIP, tessaron_add_resources turns
# files into a static library holding a resource table (toolkit/skin/resource_table.h).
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
  add_custom_command(OUTPUT ${_dir}/${ARG_HEADER} ${_dir}/${target}.cpp
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}
    COMMAND Python3::Interpreter ${TESSARON_RES_TOOLS}/embed_resources.py ${_dir}/${ARG_HEADER}
            ${_dir}/${target}.cpp ${ARG_NAMESPACE} ${ARG_FUNCTION} ${ARG_ENTRIES}
    DEPENDS ${_files} ${TESSARON_RES_TOOLS}/embed_resources.py
    COMMENT "Embedding resources of ${target}" VERBATIM)
  add_library(${target} STATIC ${_dir}/${target}.cpp ${_dir}/${ARG_HEADER})
  target_include_directories(${target} PUBLIC ${_dir})
  target_link_libraries(${target} PUBLIC tessaron_toolkit)
endfunction()

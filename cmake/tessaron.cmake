# Shared settings for every target of ours: warnings as errors, sanitizers, the repository root as
# include root (so includes name the layer: "platform/files.h").

set(TESSARON_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual
    -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough -Werror)

set(TESSARON_SANITIZER_FLAGS "")
if(TESSARON_SANITIZERS)
  string(REPLACE ";" "," _san "${TESSARON_SANITIZERS}")
  set(TESSARON_SANITIZER_FLAGS -fsanitize=${_san} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_compile_options(${TESSARON_SANITIZER_FLAGS})
  add_link_options(${TESSARON_SANITIZER_FLAGS})
endif()

# tessaron_target(<target>): applies our warnings and include root to a target we wrote.
function(tessaron_target target)
  target_compile_options(${target} PRIVATE ${TESSARON_WARNINGS})
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
  else()
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  endif()
endfunction()

# tessaron_library(<name> SOURCES ... DEPS ...): a static library of one folder.
function(tessaron_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  tessaron_target(${name})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# tessaron_test(<name> SOURCES ... DEPS ... [LABELS ...] [RESOURCE_LOCK ...]): one GoogleTest program.
function(tessaron_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;LABELS;RESOURCE_LOCK" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  tessaron_target(${name})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(CMAKE_CROSSCOMPILING)
    # Under Wine (CMAKE_CROSSCOMPILING_EMULATOR) a start costs seconds, so the program is one test
    # that runs all its cases. The programs share the run's Wine prefix as their machine, so they
    # run one at a time (resource lock wine_prefix), labelled wine.
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set(_labels wine ${ARG_LABELS})
    set(_locks wine_prefix ${ARG_RESOURCE_LOCK})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${_labels}"
                         RESOURCE_LOCK "${_locks}" FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")
    return()
  endif()
  set(_props TIMEOUT ${ARG_TIMEOUT})
  if(ARG_LABELS)
    list(APPEND _props LABELS "${ARG_LABELS}")
  endif()
  if(ARG_RESOURCE_LOCK)
    list(APPEND _props RESOURCE_LOCK "${ARG_RESOURCE_LOCK}")
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${_props})
endfunction()

# GCC 12 reports false -Wrestrict / -Warray-bounds findings inside libstdc++ at -O3; -O2 builds
# as fast code for this program and keeps warnings-as-errors meaningful.
string(REPLACE "-O3" "-O2" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")
string(REPLACE "-O3" "-O2" CMAKE_C_FLAGS_RELEASE "${CMAKE_C_FLAGS_RELEASE}")

# The Windows build, cross-compiled with mingw-w64 (cmake/toolchain-*.cmake): the static libraries
# that scripts/build-win-deps made (TESSARON_WIN_DEPS), GoogleTest built from Debian's source
# copy, and the folders that build for Windows: the engine, the console front end, the window
# toolkit on Win32 and Direct2D, the setup program with its resources, and their tests.
if(NOT TESSARON_WIN_DEPS OR NOT EXISTS "${TESSARON_WIN_DEPS}/versions.txt")
  message(FATAL_ERROR "Set TESSARON_WIN_DEPS to the folder scripts/build-win-deps prints "
                      "(scripts/build-windows does both).")
endif()
list(PREPEND CMAKE_PREFIX_PATH ${TESSARON_WIN_DEPS})

# CTest runs the test programs under Wine, in the prefix that the environment names
# (scripts/test-wine makes it). Set here, not in the toolchain files: those key the cache of the
# Windows libraries (scripts/build-win-deps).
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/cmake/wine_emulator.sh)

# Release programs go out without their symbol table (about half of an unstripped .exe); the
# release build is what is signed and shipped.
add_link_options($<$<CONFIG:Release>:-s>)

# The system DLLs that are not on the KnownDLLs list are delay-loaded.
include(${CMAKE_CURRENT_LIST_DIR}/delay_imports.cmake)

find_package(ZLIB REQUIRED)
find_package(CURL CONFIG REQUIRED)
find_package(libzip CONFIG REQUIRED)
find_package(pugixml CONFIG REQUIRED)
# The names the engine and the toolkit link libzip and pugixml by on Linux; the static libzip
# needs zlib after it.
add_library(PkgConfig::LIBZIP INTERFACE IMPORTED)
target_link_libraries(PkgConfig::LIBZIP INTERFACE libzip::zip ZLIB::ZLIB)
add_library(PkgConfig::TK_CORE INTERFACE IMPORTED)
target_link_libraries(PkgConfig::TK_CORE INTERFACE libzip::zip ZLIB::ZLIB pugixml::pugixml)

# The programs' resources (the skin package, the icon, the manifest, the version) through windres;
# res/ comes before the folders whose programs carry them.
enable_language(RC)
include(${PROJECT_SOURCE_DIR}/res/resources.cmake)

set(TESSARON_FOLDERS platform util product toolkit res net browser install ui app tools)
set(TESSARON_TEST_FOLDERS support util net browser install platform toolkit e2e)

if(TESSARON_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(lib gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
endif()

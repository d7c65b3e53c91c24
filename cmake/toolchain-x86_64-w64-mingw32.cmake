# Cross build for x86_64 Windows with mingw-w64 (posix thread model, so std::thread works), linking
# the C and C++ runtimes and winpthread statically: the programs need no DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TESSARON_WIN_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw_common.cmake)

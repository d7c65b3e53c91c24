# Shared part of the two mingw-w64 toolchain files; TESSARON_WIN_TRIPLE names the target.
set(CMAKE_C_COMPILER ${TESSARON_WIN_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSARON_WIN_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TESSARON_WIN_TRIPLE}-windres)
set(CMAKE_AR ${TESSARON_WIN_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${TESSARON_WIN_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers come from the target's sysroot and the Windows dependency cache only,
# never from this machine's own /usr.
set(CMAKE_FIND_ROOT_PATH /usr/${TESSARON_WIN_TRIPLE})
# TESSARON_WIN_DEPS: the folder scripts/build-win-deps printed for this triple.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TESSARON_WIN_DEPS)
if(TESSARON_WIN_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${TESSARON_WIN_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Fully static programs: no libgcc, libstdc++ or libwinpthread DLL beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Windows headers: Windows 7 API level (junctions, symbolic links, WinHTTP auto-proxy), Unicode
# off so the narrow names are explicit in the code that uses them.
set(CMAKE_C_FLAGS_INIT "-D_WIN32_WINNT=0x0601 -DWINVER=0x0601")
set(CMAKE_CXX_FLAGS_INIT "-D_WIN32_WINNT=0x0601 -DWINVER=0x0601")

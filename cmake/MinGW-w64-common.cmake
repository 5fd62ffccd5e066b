# What the MinGW-w64 toolchain files share (MinGW-w64.cmake for 64-bit
# Windows, MinGW-w64-i686.cmake for 32-bit): each sets CMAKE_SYSTEM_PROCESSOR
# and PML_MINGW_TRIPLE, then includes this file. Not a toolchain file itself.
set(CMAKE_SYSTEM_NAME Windows)

# Debian's MinGW-w64 in its POSIX threads flavour, which C++ threads need.
set(CMAKE_C_COMPILER ${PML_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PML_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${PML_MINGW_TRIPLE}-windres)

# Libraries and headers come from the MinGW tree; programs and CMake
# packages may come from anywhere (a consumer's CMAKE_PREFIX_PATH names the
# installed Windows package by its own path).
set(CMAKE_FIND_ROOT_PATH /usr/${PML_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Tests start under Wine. The script takes the Wine and the MinGW run time
# of the program's own architecture, and keeps one Wine prefix per build
# tree unless WINEPREFIX names one.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run;${CMAKE_BINARY_DIR}/wineprefix")

# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the POSIX
# threads flavour, which C++ threads need), running what was built under
# Wine: cmake -DCMAKE_TOOLCHAIN_FILE=<this file> ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PML_MINGW_TRIPLE x86_64-w64-mingw32)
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

# Tests, and the tools the build runs, start under Wine. The script keeps
# one Wine prefix per build tree unless WINEPREFIX names one.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run;${CMAKE_BINARY_DIR}/wineprefix")

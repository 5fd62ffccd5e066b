# Cross-building for 32-bit Windows with Debian's MinGW-w64, running what
# was built under 32-bit Wine: cmake -DCMAKE_TOOLCHAIN_FILE=<this file> ...
# MinGW-w64.cmake is its peer for 64-bit Windows.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(PML_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW-w64-common.cmake)

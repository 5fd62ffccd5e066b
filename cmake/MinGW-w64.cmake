# Cross-building for 64-bit Windows with Debian's MinGW-w64, running what
# was built under Wine: cmake -DCMAKE_TOOLCHAIN_FILE=<this file> ...
# MinGW-w64-i686.cmake is its peer for 32-bit Windows.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PML_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/MinGW-w64-common.cmake)

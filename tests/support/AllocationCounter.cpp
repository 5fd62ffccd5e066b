#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

std::size_t Allocations = 0;

void* CountedAllocate(std::size_t Size) {
    ++Allocations;
    if (void* block = std::malloc(Size == 0 ? 1 : Size))
        return block;
    throw std::bad_alloc();
}

} // namespace

namespace rtltest {

std::size_t AllocationCount() { return Allocations; }

} // namespace rtltest

// The run time's own calls reach these too: the program's definitions take
// the place of the C++ library's in every module.
void* operator new(std::size_t Size) { return CountedAllocate(Size); }
void* operator new[](std::size_t Size) { return CountedAllocate(Size); }
void operator delete(void* Block) noexcept { std::free(Block); }
void operator delete[](void* Block) noexcept { std::free(Block); }
void operator delete(void* Block, std::size_t) noexcept { std::free(Block); }
void operator delete[](void* Block, std::size_t) noexcept { std::free(Block); }

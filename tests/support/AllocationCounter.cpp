#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Threads of a test allocate too.
std::atomic<std::size_t> Allocations{0};
std::atomic<std::size_t> FailingAllocation{0}; // the count at which to fail; 0 for none

void* CountedAllocate(std::size_t Size)
{
    const std::size_t count = Allocations.fetch_add(1, std::memory_order_relaxed) + 1;
    std::size_t failing = count;
    if (FailingAllocation.compare_exchange_strong(failing, 0, std::memory_order_relaxed))
        throw std::bad_alloc();
    if (void* block = std::malloc(Size == 0 ? 1 : Size))
        return block;
    throw std::bad_alloc();
}

} // namespace

namespace rtltest {

std::size_t AllocationCount()
{
    return Allocations.load(std::memory_order_relaxed);
}

void FailAllocationAfter(std::size_t Count)
{
    FailingAllocation = Allocations + Count + 1;
}

} // namespace rtltest

// The run time's own calls reach these too: the program's definitions take
// the place of the C++ library's in every module.
void* operator new(std::size_t Size)
{
    return CountedAllocate(Size);
}
void* operator new[](std::size_t Size)
{
    return CountedAllocate(Size);
}
void operator delete(void* Block) noexcept
{
    std::free(Block);
}
void operator delete[](void* Block) noexcept
{
    std::free(Block);
}
void operator delete(void* Block, std::size_t) noexcept
{
    std::free(Block);
}
void operator delete[](void* Block, std::size_t) noexcept
{
    std::free(Block);
}

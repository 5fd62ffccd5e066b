// Counts the calls of the global operator new (replaced in this test
// program), so a test can show that a call allocates nothing, and can make
// one of them fail.
#pragma once

#include <cstddef>

namespace rtltest {

std::size_t AllocationCount();

// Makes the allocation after the next Count ones throw std::bad_alloc, once;
// for tests of what a failure halfway leaves behind.
void FailAllocationAfter(std::size_t Count);

} // namespace rtltest

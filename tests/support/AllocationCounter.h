// Counts the calls of the global operator new (replaced in this test
// program), so a test can show that a call allocates nothing.
#pragma once

#include <cstddef>

namespace rtltest {

std::size_t AllocationCount();

} // namespace rtltest

// What the run time asks of the process it runs in.
#pragma once

#include <string>

namespace rtl {

// The full path of the running program, as the system resolved it; empty
// when it cannot be told.
std::string ExecutablePath();

} // namespace rtl

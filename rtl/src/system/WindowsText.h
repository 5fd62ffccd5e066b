// Names the Windows peers of the platform layer hand to the system's wide
// calls: converted from the ANSI code page, in which the rest of the run
// time keeps its texts, to UTF-16.
#pragma once

#include <string>

namespace rtl {

// Name in UTF-16, read in the ANSI code page.
std::wstring WideName(const std::string& Name);

} // namespace rtl

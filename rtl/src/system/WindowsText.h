// Text the Windows peers of the platform layer hand to and take from the
// system: names converted between the ANSI code page, in which the rest of
// the run time keeps its texts, and the UTF-16 of the wide calls; error codes
// as messages.
#pragma once

#include <string>

namespace rtl {

// Name in UTF-16, read in the ANSI code page.
std::wstring WideName(const std::string& Name);

// The system's message for an error code (GetLastError's), without the
// line break it ends with; "error N" when it has none.
std::string SystemErrorText(unsigned long Code);

} // namespace rtl

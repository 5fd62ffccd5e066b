// Numbers read by the C library in the C locale, whatever locale the
// program has set: the decimal point is always a '.'.
#pragma once

namespace rtl {

// strtold in the C locale.
long double StrToLongDoubleC(const char* Text, char** End);

} // namespace rtl

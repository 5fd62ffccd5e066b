// The LoadStringA the translator unit intercepts: which library defines it,
// by the name the system's loader knows it, and how it reads identifiers.
#pragma once

namespace pmltest {

#if defined(_WIN32)
// user32's: identifiers are 16-bit, so 0x10000 + N loads string N.
constexpr const char* LoadStringLibrary = "USER32.dll";
constexpr bool LoadStringTakesLow16Bits = true;
#else
// The run time's: identifiers above 65535 name no string.
constexpr const char* LoadStringLibrary = "libpmlrtl.so.1";
constexpr bool LoadStringTakesLow16Bits = false;
#endif

} // namespace pmltest

// The test executable's own module record and string table.
#pragma once

#include <rtl/Modules.h>

#include <string>

namespace rtltest {

constexpr rtl::UINT ExeStringZero = 0;     // "zero"
constexpr rtl::UINT ExeStringOne = 1;      // "exe one"
constexpr rtl::UINT ExeStringEight = 3;    // "abcdefgh"
constexpr rtl::UINT ExeStringNul = 10;     // "nul\0byte" (8 bytes)
constexpr rtl::UINT ExeStringLong = 300;   // 5000 bytes, see LongText
constexpr rtl::UINT ExeStringLast = 65535; // "last"

// The text of ExeStringLong.
std::string LongText();

extern const rtl::TStringTable ExeTable;
extern rtl::TLibModule ExeModule;

} // namespace rtltest

// Identifiers as the component stream knows them: ASCII letters, digits and
// underscores, compared without case (rtl::SameText).
#pragma once

#include <rtl/Ascii.h>

#include <algorithm>
#include <string_view>

namespace rtl {

inline bool IsIdentStart(char C)
{
    return IsAsciiLetter(C) || C == '_';
}
inline bool IsIdentChar(char C)
{
    return IsIdentStart(C) || IsAsciiDigit(C);
}

inline bool IsValidIdent(std::string_view Text)
{
    return !Text.empty() && IsIdentStart(Text.front()) && std::all_of(Text.begin() + 1, Text.end(), IsIdentChar);
}

} // namespace rtl

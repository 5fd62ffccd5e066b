// ASCII character classes and case, independent of the C locale: names in
// forms, identifiers and code-set names compare the same on every machine,
// whatever LC_CTYPE says (a Turkish locale folds 'i' and 'I' differently).
#pragma once

#include <algorithm>
#include <string_view>

namespace rtl {

constexpr bool IsAsciiDigit(char C)
{
    return C >= '0' && C <= '9';
}
constexpr bool IsAsciiLetter(char C)
{
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}

// The upper-case letter for a to z; every other byte as it is.
constexpr char AsciiUpper(char C)
{
    return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C;
}

// Equal but for the case of ASCII letters; bytes from 128 up compare as
// they are.
constexpr bool SameText(std::string_view A, std::string_view B)
{
    return A.size() == B.size() &&
           std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) { return AsciiUpper(X) == AsciiUpper(Y); });
}

// The value of a hexadecimal digit (either case), or -1 for any other byte.
constexpr int HexDigitValue(char C)
{
    if (IsAsciiDigit(C))
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}
constexpr bool IsHexDigit(char C)
{
    return HexDigitValue(C) >= 0;
}

// The digits for writing hexadecimal, upper case.
inline constexpr char UpperHexDigits[] = "0123456789ABCDEF";

} // namespace rtl

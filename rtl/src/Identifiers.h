// Identifiers as the component stream knows them: ASCII letters, digits and
// underscores, compared without case.
#pragma once

#include <algorithm>
#include <string_view>

namespace rtl {

inline bool IsIdentStart(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_'; }
inline bool IsIdentChar(char C) { return IsIdentStart(C) || (C >= '0' && C <= '9'); }

inline char AsciiUpper(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

// Equal but for the case of ASCII letters.
inline bool SameText(std::string_view A, std::string_view B) {
    return A.size() == B.size() &&
           std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) { return AsciiUpper(X) == AsciiUpper(Y); });
}

} // namespace rtl

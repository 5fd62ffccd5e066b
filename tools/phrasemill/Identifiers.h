// Class and component names are identifiers, which compare without case.
#pragma once

#include <algorithm>
#include <cctype>
#include <string_view>

namespace phrasemill {

inline bool SameText(std::string_view A, std::string_view B)
{
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
               return std::tolower(static_cast<unsigned char>(X)) == std::tolower(static_cast<unsigned char>(Y));
           });
}

} // namespace phrasemill

// The strings of pmllookuptimes: the generated resource script holds them
// (LookupTimesStrings.cmake writes it), and the program builds its
// translator from the same rule.
#pragma once

#include <string>

namespace PmlLookupTimes {

constexpr unsigned FirstHit = 1;
constexpr unsigned HitCount = 10'000;
constexpr unsigned FirstMiss = 20'001;
constexpr unsigned MissCount = 1'000;

// Keep in step with LookupTimesStrings.cmake.
inline std::string Original(unsigned Identifier)
{
    return "Menu item number " + std::to_string(Identifier) + " of the lookup benchmark";
}

inline std::string Translation(unsigned Identifier)
{
    return "Eintrag Nummer " + std::to_string(Identifier) + " der Messung";
}

} // namespace PmlLookupTimes

// The hash of the run-time tables' index: eight bytes a step, each folded in
// with a rotation and one multiply, the last step overlapping the one before
// instead of a loop over the remaining bytes, then a final mix that spreads
// every bit over the word (the lower bits pick the first slot, the upper
// ones are the tag). The same scheme as the translator unit's lookup index.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pmlrun {

inline std::uint64_t HashText(const char* Data, std::size_t Length)
{
    constexpr std::uint64_t k = 0x9e3779b97f4a7c15ULL;
    std::uint64_t h = Length * k;
    auto fold = [&](std::uint64_t Word) { h = (std::rotl(h, 23) ^ Word) * k; };
    auto load8 = [](const char* Bytes) {
        std::uint64_t word;
        std::memcpy(&word, Bytes, sizeof word);
        return word;
    };
    auto load4 = [](const char* Bytes) {
        std::uint32_t word;
        std::memcpy(&word, Bytes, sizeof word);
        return word;
    };
    if (Length >= 8) {
        std::size_t i = 0;
        for (; i + 8 < Length; i += 8)
            fold(load8(Data + i));
        fold(load8(Data + Length - 8));
    } else if (Length >= 4) {
        fold(std::uint64_t{load4(Data)} << 32 | load4(Data + Length - 4));
    } else if (Length > 0) {
        const auto byte = [&](std::size_t I) { return std::uint64_t{static_cast<unsigned char>(Data[I])}; };
        fold(byte(0) << 16 | byte(Length / 2) << 8 | byte(Length - 1));
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

} // namespace pmlrun

// A deterministic source of realistic user-interface strings: menu items,
// button captions, labels, messages with %s and %d, tooltips and sentences,
// 3 to 80 bytes long. Many share their first words ("Cannot ", "&File",
// "Are you sure "), so ordered searches meet long common prefixes as they
// do in real translation tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

namespace PmlBench {

// A small, fast pseudo-random sequence (splitmix64); the same seed always
// gives the same numbers on every platform.
class TRandom {
public:
    explicit TRandom(std::uint64_t Seed) : FState(Seed) {}
    std::uint64_t Next();
    // Uniform in 0 .. Bound - 1; Bound must be positive.
    std::size_t Below(std::size_t Bound) { return static_cast<std::size_t>(Next() % Bound); }

private:
    std::uint64_t FState;
};

// Hands out distinct strings, one per call. Two generators with the same
// seed give the same sequence, so a longer run starts with a shorter one.
class TUiStringGenerator {
public:
    explicit TUiStringGenerator(std::uint64_t Seed = 0x5EED'0F'5731'4C5ull) : FRandom(Seed) {}
    std::string Next();

private:
    std::string Candidate();

    TRandom FRandom;
    std::unordered_set<std::string> FIssued;
};

// A pseudo-translation: vowels become their accented UTF-8 forms (one byte
// longer each) and the text is bracketed, so a translated string is easy to
// spot and about a third longer, as translations into many languages are.
// Accelerators (&) and format placeholders (%s, %d) stay as they are.
std::string PseudoTranslate(std::string_view Original);

} // namespace PmlBench

/*
 * Converts integers to and from text and splits file names at path delimiters. StrToInt accepts an
 * optional sign, then an optional '$' or '0x' hex prefix, then digits read through HexDigitValue.
 * Every malformed or out-of-range text raises an EConvertError that quotes the input.
 */
#include <rtl/SysUtils.h>

#include <rtl/Ascii.h>

#include <climits>
#include <cstdint>

namespace rtl {

std::string IntToStr(long long Value)
{
    return std::to_string(Value);
}

namespace {

[[noreturn]] void ThrowNotAnInteger(std::string_view S)
{
    throw EConvertError("'" + std::string(S) + "' is not a valid integer value");
}

} // namespace

int StrToInt(std::string_view S)
{
    std::size_t pos = 0;
    bool negative = false;
    // A sign is taken only as the first character, before any hex prefix, so '-$10' parses as -16.
    if (pos < S.size() && (S[pos] == '+' || S[pos] == '-')) {
        negative = S[pos] == '-';
        ++pos;
    }
    unsigned base = 10;
    if (pos < S.size() && S[pos] == '$') {
        base = 16;
        ++pos;
    } else if (S.size() - pos >= 2 && S[pos] == '0' && (S[pos + 1] == 'x' || S[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    // The empty string, and a sign or prefix with no digits after it, fail here.
    if (pos == S.size())
        ThrowNotAnInteger(S);

    // The magnitude may reach 2^31 (for INT_MIN); anything above stops the
    // loop early, so long digit strings cannot overflow the accumulator.
    constexpr std::uint64_t limit = static_cast<std::uint64_t>(INT_MAX) + 1;
    std::uint64_t magnitude = 0;
    // Before each multiply the magnitude is at most 2^31, so even magnitude * 16 + 15 stays far
    // inside 64 bits.
    for (; pos < S.size(); ++pos) {
        const int digit = HexDigitValue(S[pos]);
        // A character HexDigitValue rejects, or a digit not below the base (such as 'A' without a
        // hex prefix), fails the whole text.
        if (digit < 0 || static_cast<unsigned>(digit) >= base)
            ThrowNotAnInteger(S);
        magnitude = magnitude * base + static_cast<unsigned>(digit);
        if (magnitude > limit)
            ThrowNotAnInteger(S);
    }
    // Only a negative number may reach 2^31: '-2147483648' gives INT_MIN, while '2147483648'
    // fails.
    if (!negative && magnitude == limit)
        ThrowNotAnInteger(S);
    // Negating in long long keeps -2^31 representable before the narrowing cast.
    const long long value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    return static_cast<int>(value);
}

// Keeps everything up to and including the last character found in PathDelimiters, so with '/' as
// a delimiter 'dir/a.txt' gives 'dir/'. A name with no delimiter gives an empty string.
std::string ExtractFilePath(const std::string& FileName)
{
    const auto delim = FileName.find_last_of(PathDelimiters);
    return delim == std::string::npos ? std::string() : FileName.substr(0, delim + 1);
}

// Returns the part after the last delimiter, or the whole name when there is none. A name ending
// in a delimiter gives an empty string.
std::string ExtractFileName(const std::string& FileName)
{
    const auto delim = FileName.find_last_of(PathDelimiters);
    return delim == std::string::npos ? FileName : FileName.substr(delim + 1);
}

} // namespace rtl

/*
 * Converts floats to and from the byte layouts of the binary form, and produces short decimal
 * texts for them. Single and double values are copied byte for byte, which is only correct on a
 * little-endian host, hence the assertion. Extended values are rebuilt field by field from the
 * sign, exponent and mantissa, so they also work where long double is not the ten-byte format.
 */
#include "streaming/FloatBytes.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace rtl {

static_assert(std::endian::native == std::endian::little, "the binary form is little-endian, as this host");

std::string EncodeExtended(long double Value)
{
    std::uint64_t mantissa = 0;
    std::uint32_t exponent = 0;
    const bool negative = std::signbit(Value);
    if (std::isnan(Value)) {
        // An all-ones exponent with the integer bit and the top fraction bit set is a quiet NaN.
        exponent = 0x7FFF;
        mantissa = 0xC000000000000000u;
    } else if (std::isinf(Value)) {
        exponent = 0x7FFF;
        // Infinity keeps only the integer bit. Zero leaves both fields 0, and signbit keeps the
        // sign of -0.
        mantissa = 0x8000000000000000u;
    } else if (Value != 0) {
        const long double magnitude = std::fabs(Value);
        int binaryExponent = 0;
        const long double fraction =
            std::frexp(magnitude, &binaryExponent); // magnitude = fraction * 2^e, 0.5 <= fraction < 1
        // frexp gives 0.5 <= fraction < 1, so the value is (2 * fraction) * 2^(e - 1). For 1.0 it
        // gives fraction 0.5 and e 1, so biased is 16383 and the mantissa is 0.5 * 2^64 = 2^63,
        // which is just the integer bit.
        const int biased = binaryExponent - 1 + 16383;
        if (biased > 0) {
            exponent = static_cast<std::uint32_t>(biased);
            mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
        } else {
            // Denormal: the exponent field 0 stands for 2^-16382 with no integer bit.
            mantissa = static_cast<std::uint64_t>(std::ldexp(magnitude, 16382 + 63));
        }
    }
    // Layout: eight mantissa bytes, then two bytes holding the sign in the top bit and the
    // exponent below it.
    const std::uint16_t signAndExponent = static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | exponent);
    std::string bytes(10, '\0');
    std::memcpy(bytes.data(), &mantissa, 8);
    std::memcpy(bytes.data() + 8, &signAndExponent, 2);
    return bytes;
}

long double DecodeExtended(std::string_view Bytes)
{
    std::uint64_t mantissa = 0;
    std::uint16_t signAndExponent = 0;
    // Bytes must hold at least ten bytes. Nothing here checks the size.
    std::memcpy(&mantissa, Bytes.data(), 8);
    std::memcpy(&signAndExponent, Bytes.data() + 8, 2);
    const bool negative = (signAndExponent & 0x8000u) != 0;
    const int exponent = signAndExponent & 0x7FFF;
    long double magnitude = 0;
    if (exponent == 0x7FFF)
        magnitude = (mantissa << 1) == 0 ? HUGE_VALL : std::nanl("");
    else
        magnitude = std::ldexp(static_cast<long double>(mantissa), (exponent == 0 ? 1 : exponent) - 16383 - 63);
    return negative ? -magnitude : magnitude;
}

std::string EncodeSingle(float Value)
{
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &Value, 4);
    return bytes;
}

float DecodeSingle(std::string_view Bytes)
{
    // The value is copied raw from the first four bytes, and Bytes must hold at least that many.
    float value = 0;
    std::memcpy(&value, Bytes.data(), 4);
    return value;
}

std::string EncodeDouble(double Value)
{
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &Value, 8);
    return bytes;
}

double DecodeDouble(std::string_view Bytes)
{
    // The value is copied raw from the first eight bytes, and Bytes must hold at least that many.
    double value = 0;
    std::memcpy(&value, Bytes.data(), 8);
    return value;
}

namespace {

template <class TFloat>
std::string Shortest(TFloat Value)
{
    if (!std::isfinite(Value))
        return std::string();
    char buffer[64];
    // to_chars without a format picks the shortest text that round-trips. Then ".0" is appended
    // when the text has neither '.' nor 'e', so 2 becomes "2.0".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value);
    std::string text(buffer, result.ptr);
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

} // namespace

std::string ShortestText(long double Value)
{
    return Shortest(Value);
}
std::string ShortestText(double Value)
{
    return Shortest(Value);
}
std::string ShortestText(float Value)
{
    return Shortest(Value);
}

} // namespace rtl

// The float encodings of the binary form (little-endian IEEE single and
// double, x87 extended), and the shortest decimal texts that read back to
// the same value.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

// Ten bytes of an x87 extended: 64-bit mantissa with its integer bit, then
// sign and 15-bit exponent. Exact wherever long double is the x87 format;
// rounded to long double's precision elsewhere.
std::string EncodeExtended(long double Value);
long double DecodeExtended(std::string_view Bytes);

std::string EncodeSingle(float Value);
float DecodeSingle(std::string_view Bytes);
std::string EncodeDouble(double Value);
double DecodeDouble(std::string_view Bytes);

// The shortest decimal text that reads back to Value, always with a "." or
// an exponent, so that a reader sees a float and not an integer ("2.0",
// "0.1", "1e+20"). Empty for infinities and NaNs, which have no such text.
std::string ShortestText(long double Value);
std::string ShortestText(double Value);
std::string ShortestText(float Value);

} // namespace rtl

// The literal decoder of the properties file (ConvertFromLiterals) on any
// bytes, and the literal form of those bytes taken as a text.
#include "Checks.h"

#include <Pml/Literals.h>

#include <rtl/SysUtils.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

bool HoldsControlCharacter(const std::string& S)
{
    for (const char c : S)
        if (static_cast<unsigned char>(c) < 32)
            return true;
    return false;
}

// The literal form of Text is one line of printable bytes and decodes to
// Text again.
void CheckLiteralFormOf(const std::string& Text)
{
    std::string literal = Text;
    Pml::ConvertToLiterals(literal);
    std::string appended = "=";
    Pml::AppendLiteralForm(appended, Text);
    pmlfuzz::RequireSame("=" + literal, appended, "AppendLiteralForm appends what ConvertToLiterals gives");
    pmlfuzz::Require(!HoldsControlCharacter(literal), "a literal form holds no control character");
    std::string decoded = literal;
    Pml::ConvertFromLiterals(decoded);
    pmlfuzz::RequireSame(Text, decoded, "decoding the literal form gives the text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string input(reinterpret_cast<const char*>(Data), Size);
    CheckLiteralFormOf(input);

    std::string decoded = input;
    try {
        Pml::ConvertFromLiterals(decoded);
    } catch (const rtl::EConvertError&) {
        pmlfuzz::RequireSame(input, decoded, "a literal that fails to decode is left unchanged");
        return 0;
    }
    CheckLiteralFormOf(decoded);
    return 0;
}

// The dictionary unescaping (ReadString) on any bytes, and the dictionary
// escaping of those bytes taken as a text.
#include "Checks.h"

#include <Pml/Literals.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// The escaped form of Text holds none of the bytes that end a dictionary
// field or line, and unescapes to Text again.
void CheckEscapedFormOf(const std::string& Text)
{
    const std::string escaped = Pml::WriteString(Text);
    pmlfuzz::Require(escaped.find_first_of("\t\r\n") == std::string::npos, "an escaped text holds no TAB, CR or LF");
    pmlfuzz::RequireSame(Text, Pml::ReadString(escaped), "unescaping the escaped text gives the text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string input(reinterpret_cast<const char*>(Data), Size);
    CheckEscapedFormOf(input);

    const std::string unescaped = Pml::ReadString(input);
    pmlfuzz::Require(unescaped.size() <= input.size(), "unescaping never lengthens a text");
    if (input.find('\\') == std::string::npos)
        pmlfuzz::RequireSame(input, unescaped, "a text without a backslash unescapes to itself");
    CheckEscapedFormOf(unescaped);
    return 0;
}

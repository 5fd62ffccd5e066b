/*
 * Implements the checks of the fuzz targets. RequireSame narrows a failed comparison to a window
 * around the first differing byte, and Visible makes that window printable.
 */
#include "Checks.h"

#include <cstdio>
#include <cstdlib>

namespace pmlfuzz {

namespace {

[[noreturn]] void Fail(std::string_view What, const std::string& Details)
{
    // What is a view, not NUL-terminated, so its length is passed; Details is empty or ends in its
    // own newline.
    std::fprintf(stderr, "fuzz check failed: %.*s\n%s", static_cast<int>(What.size()), What.data(), Details.c_str());
    std::abort();
}

} // namespace

void Require(bool Condition, std::string_view What)
{
    if (!Condition)
        Fail(What, {});
}

void RequireSame(std::string_view Expected, std::string_view Actual, std::string_view What)
{
    if (Expected == Actual)
        return;
    // at ends as the length of the shared prefix, which is the shorter size when one text begins
    // the other.
    std::size_t at = 0;
    while (at < Expected.size() && at < Actual.size() && Expected[at] == Actual[at])
        ++at;
    // Long inputs would bury the difference: the bytes around it say more.
    const std::size_t from = at < 80 ? 0 : at - 80;
    const auto around = [from](std::string_view Text) {
        return (from > 0 ? "..." : "") + Visible(Text.substr(from, 240)) + (Text.size() > from + 240 ? "..." : "");
    };
    Fail(What, "first difference at offset " + std::to_string(at) + "\n  expected (" + std::to_string(Expected.size()) +
                   " bytes): " + around(Expected) + "\n  actual   (" + std::to_string(Actual.size()) +
                   " bytes): " + around(Actual) + "\n");
}

std::string Visible(std::string_view Text)
{
    static const char Hex[] = "0123456789ABCDEF";
    std::string shown;
    // Only a lower bound: each escape takes two to four characters.
    shown.reserve(Text.size());
    for (const char c : Text) {
        const auto code = static_cast<unsigned char>(c);
        switch (c) {
        case '\r':
            shown += "\\r";
            break;
        case '\n':
            shown += "\\n";
            break;
        case '\t':
            shown += "\\t";
            break;
        case '\\':
            shown += "\\\\";
            break;
        default:
            // Other bytes below 32 or above 126 become two hex digits, as 0x1B gives \x1B.
            if (code < 32 || code > 126) {
                shown += "\\x";
                shown += Hex[code >> 4];
                shown += Hex[code & 15];
            } else {
                shown += c;
            }
        }
    }
    return shown;
}

} // namespace pmlfuzz

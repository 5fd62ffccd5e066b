/*
 * Converts between UTF-8 bytes and UTF-16 code units without ever failing: malformed input is kept
 * byte by byte in one direction and replaced by U+FFFD in the other.
 */
#include "streaming/Utf16.h"

namespace rtl {

void AppendUtf8AsUtf16(std::u16string& Out, std::string_view Bytes)
{
    std::size_t i = 0;
    while (i < Bytes.size()) {
        const auto lead = static_cast<unsigned char>(Bytes[i]);
        // Sequence length from the lead byte; a stray continuation byte or F8 to FF gives 0, which
        // marks the byte invalid.
        const std::size_t length = lead < 0x80             ? 1
                                   : (lead & 0xE0) == 0xC0 ? 2
                                   : (lead & 0xF0) == 0xE0 ? 3
                                   : (lead & 0xF8) == 0xF0 ? 4
                                                           : 0;
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
        bool valid = length != 0 && i + length <= Bytes.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(Bytes[i + k]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3Fu);
        }
        // Rejects overlong forms: C0 80 decodes to 0, below the two-byte minimum 0x80, so C0 and
        // then 80 are each kept as single units.
        const char32_t minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
        // Encoded surrogates and anything past U+10FFFF are rejected the same way.
        valid = valid && code >= minimum && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        if (!valid) {
            Out.push_back(lead);
            ++i;
            continue;
        }
        // Beyond the basic plane a pair is built: U+1F600 minus 0x10000 is 0xF600, giving D83D and
        // DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            Out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            Out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            Out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
}

std::string Utf16ToUtf8(std::u16string_view Units)
{
    std::string out;
    for (std::size_t i = 0; i < Units.size(); ++i) {
        char32_t code = Units[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < Units.size() && Units[i + 1] >= 0xDC00 &&
            Units[i + 1] <= 0xDFFF) {
            // Recombines a valid pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (Units[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        // Standard UTF-8 layout by code range, from one to four bytes.
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return out;
}

} // namespace rtl

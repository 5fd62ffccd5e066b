/*
 * Turns a script's bytes into the UTF-8 the lexer reads. DecodeScriptText looks at the byte-order
 * mark: it drops a UTF-8 mark, passes the rest of a UTF-16 file to DecodeUtf16 with its byte
 * order, and returns any other file unchanged. DecodeUtf16 joins surrogate pairs and writes each
 * code point through AppendUtf8.
 */
#include "ScriptText.h"

#include <string_view>

namespace pmlrc {

namespace {

constexpr std::uint32_t ReplacementCharacter = 0xFFFD;

std::string DecodeUtf16(std::string_view Bytes, bool BigEndian)
{
    auto unitAt = [&](std::size_t i) -> std::uint32_t {
        const auto first = static_cast<unsigned char>(Bytes[i]);
        const auto second = static_cast<unsigned char>(Bytes[i + 1]);
        // Bytes 0x41 0x00 read little-endian give the unit 0x0041.
        return BigEndian ? (first << 8 | second) : (second << 8 | first);
    };
    std::string out;
    out.reserve(Bytes.size() / 2);
    std::size_t i = 0;
    for (; i + 1 < Bytes.size(); i += 2) {
        const std::uint32_t unit = unitAt(i);
        // A high surrogate is paired only when two more bytes follow it; i + 3 < size checks that
        // the low unit is there.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < Bytes.size()) {
            const std::uint32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low < 0xE000) {
                // The units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
                continue;
            }
        }
        // A surrogate that was not paired above is written as U+FFFD.
        AppendUtf8(out, unit >= 0xD800 && unit < 0xE000 ? ReplacementCharacter : unit);
    }
    // With an odd byte count the loop stops one byte short, and that byte becomes U+FFFD.
    if (i < Bytes.size())
        AppendUtf8(out, ReplacementCharacter);
    return out;
}

} // namespace

std::string DecodeScriptText(std::string Bytes)
{
    const std::string_view view(Bytes);
    if (view.starts_with("\xEF\xBB\xBF"))
        return Bytes.substr(3);
    if (view.starts_with("\xFF\xFE"))
        return DecodeUtf16(view.substr(2), false);
    if (view.starts_with("\xFE\xFF"))
        return DecodeUtf16(view.substr(2), true);
    return Bytes;
}

void AppendUtf8(std::string& Out, std::uint32_t CodePoint)
{
    auto byte = [](std::uint32_t Value) { return static_cast<char>(static_cast<unsigned char>(Value)); };
    // Each branch picks the shortest form: 0xE9 takes two bytes, 0xC0|3 = C3 and 0x80|0x29 = A9.
    if (CodePoint < 0x80) {
        Out += byte(CodePoint);
    } else if (CodePoint < 0x800) {
        Out += byte(0xC0 | CodePoint >> 6);
        Out += byte(0x80 | (CodePoint & 0x3F));
    } else if (CodePoint < 0x10000) {
        Out += byte(0xE0 | CodePoint >> 12);
        Out += byte(0x80 | (CodePoint >> 6 & 0x3F));
        Out += byte(0x80 | (CodePoint & 0x3F));
    } else {
        Out += byte(0xF0 | CodePoint >> 18);
        Out += byte(0x80 | (CodePoint >> 12 & 0x3F));
        Out += byte(0x80 | (CodePoint >> 6 & 0x3F));
        Out += byte(0x80 | (CodePoint & 0x3F));
    }
}

} // namespace pmlrc

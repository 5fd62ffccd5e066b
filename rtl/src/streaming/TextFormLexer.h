// The text form's lexer: the tokens of the text (names, numbers, strings,
// binary data, single characters), each with its line. A token is a view
// into the text and costs no allocation: a string or binary token is
// checked and measured when scanned and decoded only when its value is
// asked for (AppendStringBytes, AppendStringUnits, AppendBinaryBytes). The
// reader that follows the grammar over them is in TextFormReader.cpp.
#pragma once

#include <rtl/Ascii.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

enum class TTokenKind { EndOfText, Symbol, Integer, Float, String, Binary, Char };

struct TToken {
    TTokenKind Kind = TTokenKind::EndOfText;
    // Symbol: the name; Integer, Float: the digits as written (Integer
    // without IsHex); Char: the character; String: the token from its first
    // quote or # to its end; Binary: the text between the braces.
    std::string_view Text;
    char FloatSuffix = 0; // Float: s, d, c or 0 (lower case)
    // Integer written in hexadecimal: the bit pattern of a 64-bit integer.
    bool IsHex = false;
    std::int64_t HexValue = 0;
    // String: a #code above 255 occurred; the bytes it stands for when not
    // (quoted bytes, and a byte per #code); one quoted run with no doubled
    // quote, whose bytes are the run itself.
    bool IsWide = false;
    std::size_t ByteCount = 0;
    bool IsPlain = false;
    std::uint32_t Line = 0;
};

// An Integer token's text as messages show it: a hexadecimal one in decimal.
std::string NumberText(const TToken& Token);

// Appends the bytes of a String token's Text: quoted runs with '' for a
// quote, #codes up to 255 as bytes.
void AppendStringBytes(std::string& Out, std::string_view Text);
// Appends a String token's Text as UTF-16: each quoted run read as UTF-8,
// each #code as the unit of that number.
void AppendStringUnits(std::u16string& Out, std::string_view Text);
// Appends the data of a Binary token's Text (pairs of hexadecimal digits,
// blanks and line ends between them).
void AppendBinaryBytes(std::string& Out, std::string_view Text);

class TTextLexer {
public:
    TTextLexer(std::string_view Text, const std::string& SourceName);

    const TToken& Current() const { return FCurrent; }
    void Next();
    const TToken& Peek();

    [[noreturn]] void Fail(std::uint32_t Line, const std::string& Message) const;

private:
    bool AtEnd() const { return FPosition >= FText.size(); }
    char Char(std::size_t Ahead = 0) const
    {
        return FPosition + Ahead < FText.size() ? FText[FPosition + Ahead] : '\0';
    }
    static bool IsDigit(char C) { return IsAsciiDigit(C); }
    static unsigned HexValue(char C) { return static_cast<unsigned>(HexDigitValue(C)); }

    // Skips blanks and line ends; LF, CR LF and a lone CR each end a line.
    void SkipWhitespace();
    TToken Scan();
    void ScanNumber(TToken& Token);
    void ScanHexNumber(TToken& Token);
    void ScanString(TToken& Token);
    void ScanBinary(TToken& Token);

    std::string_view FText;
    const std::string& FSourceName;
    std::size_t FPosition = 0;
    std::uint32_t FLine = 1;
    std::uint32_t FLastTextLine = 1;
    TToken FCurrent;
    TToken FPeeked;
    bool FHasPeeked = false;
};

} // namespace rtl

// The text form's lexer: the tokens of the text (names, numbers, strings,
// binary data, single characters), each with its line. The parser that
// reads them into the form model is in TextFormReader.cpp.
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
    std::string Text;     // Symbol: the name; Integer, Float: the digits as written; Char: the character
    char FloatSuffix = 0; // Float: s, d, c or 0 (lower case)
    std::string Bytes;    // String: the bytes; Binary: the data
    std::u16string Wide;  // String: the same text as UTF-16
    bool IsWide = false;  // String: a #code above 255 occurred
    std::uint32_t Line = 0;
};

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

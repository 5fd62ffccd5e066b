// Scanning the text form into tokens (TextFormLexer.h).
#include "streaming/TextFormLexer.h"

#include <rtl/FormTree.h>
#include <rtl/Streams.h>

#include "classes/Identifiers.h"
#include "streaming/Utf16.h"

namespace rtl {

TTextLexer::TTextLexer(std::string_view Text, const std::string& SourceName) : FText(Text), FSourceName(SourceName)
{
    if (FText.substr(0, 3) == "\xEF\xBB\xBF")
        FPosition = 3;
    FCurrent = Scan();
}

void TTextLexer::Next()
{
    if (FHasPeeked) {
        FCurrent = std::move(FPeeked);
        FHasPeeked = false;
    } else {
        FCurrent = Scan();
    }
}

const TToken& TTextLexer::Peek()
{
    if (!FHasPeeked) {
        FPeeked = Scan();
        FHasPeeked = true;
    }
    return FPeeked;
}

void TTextLexer::Fail(std::uint32_t Line, const std::string& Message) const
{
    TSourcePosition position;
    position.Line = Line;
    throw EReadError(DescribePosition(FSourceName, position) + ": " + Message);
}

void TTextLexer::SkipWhitespace()
{
    while (!AtEnd()) {
        const char c = Char();
        if (c == ' ' || c == '\t') {
            ++FPosition;
        } else if (c == '\n') {
            ++FPosition;
            ++FLine;
        } else if (c == '\r') {
            ++FPosition;
            if (Char() == '\n')
                ++FPosition;
            ++FLine;
        } else {
            return;
        }
    }
}

TToken TTextLexer::Scan()
{
    SkipWhitespace();
    TToken token;
    // The end of the text is reported on the last line that has text.
    token.Line = AtEnd() ? FLastTextLine : FLine;
    if (AtEnd())
        return token;
    FLastTextLine = FLine;
    const char c = Char();
    if (IsIdentStart(c)) {
        token.Kind = TTokenKind::Symbol;
        const std::size_t start = FPosition;
        while (IsIdentChar(Char()))
            ++FPosition;
        token.Text = FText.substr(start, FPosition - start);
    } else if (IsDigit(c) || (c == '-' && IsDigit(Char(1)))) {
        ScanNumber(token);
    } else if (c == '$') {
        ScanHexNumber(token);
    } else if (c == '\'' || c == '#') {
        ScanString(token);
    } else if (c == '{') {
        ScanBinary(token);
    } else {
        token.Kind = TTokenKind::Char;
        token.Text = std::string(1, c);
        ++FPosition;
    }
    return token;
}

void TTextLexer::ScanNumber(TToken& Token)
{
    const std::size_t start = FPosition;
    if (Char() == '-')
        ++FPosition;
    while (IsDigit(Char()))
        ++FPosition;
    Token.Kind = TTokenKind::Integer;
    if (Char() == '.' && IsDigit(Char(1))) {
        Token.Kind = TTokenKind::Float;
        ++FPosition;
        while (IsDigit(Char()))
            ++FPosition;
    }
    if ((Char() == 'e' || Char() == 'E') &&
        (IsDigit(Char(1)) || ((Char(1) == '+' || Char(1) == '-') && IsDigit(Char(2))))) {
        Token.Kind = TTokenKind::Float;
        FPosition += 2;
        while (IsDigit(Char()))
            ++FPosition;
    }
    Token.Text = FText.substr(start, FPosition - start);
    const char suffix = static_cast<char>(Char() | 0x20);
    if ((suffix == 's' || suffix == 'd' || suffix == 'c') && !IsIdentChar(Char(1))) {
        Token.Kind = TTokenKind::Float;
        Token.FloatSuffix = suffix;
        ++FPosition;
    }
    if (IsIdentChar(Char()) || Char() == '.')
        Fail(Token.Line, "Invalid number '" + Token.Text + Char() + "'");
}

void TTextLexer::ScanHexNumber(TToken& Token)
{
    const std::size_t start = ++FPosition;
    while (IsHexDigit(Char()))
        ++FPosition;
    if (FPosition == start || FPosition - start > 16 || IsIdentChar(Char()))
        Fail(FLine, "Invalid hexadecimal number '$" + std::string(FText.substr(start, FPosition - start)) + "'");
    std::uint64_t value = 0;
    for (std::size_t i = start; i < FPosition; ++i)
        value = value << 4 | HexValue(FText[i]);
    Token.Kind = TTokenKind::Integer;
    // Hexadecimal numbers give the bit pattern of a 64-bit integer.
    Token.Text = std::to_string(static_cast<std::int64_t>(value));
}

void TTextLexer::ScanString(TToken& Token)
{
    Token.Kind = TTokenKind::String;
    for (;;) {
        if (Char() == '\'') {
            ++FPosition;
            std::string run;
            for (;;) {
                if (AtEnd() || Char() == '\r' || Char() == '\n')
                    Fail(Token.Line, "Unterminated string");
                if (Char() == '\'') {
                    if (Char(1) != '\'')
                        break;
                    ++FPosition;
                }
                run.push_back(Char());
                ++FPosition;
            }
            ++FPosition;
            Token.Bytes += run;
            AppendUtf8AsUtf16(Token.Wide, run);
        } else if (Char() == '#') {
            ++FPosition;
            const std::size_t start = FPosition;
            std::uint32_t code = 0;
            while (IsDigit(Char()) && code <= 0xFFFF) {
                code = code * 10 + static_cast<std::uint32_t>(Char() - '0');
                ++FPosition;
            }
            if (FPosition == start)
                Fail(Token.Line, "'#' without a character code");
            if (code > 0xFFFF || IsDigit(Char()))
                Fail(Token.Line,
                     "Character code #" + std::string(FText.substr(start, FPosition - start)) + "... is above 65535");
            if (code > 255)
                Token.IsWide = true;
            else
                Token.Bytes.push_back(static_cast<char>(code));
            Token.Wide.push_back(static_cast<char16_t>(code));
        } else {
            return;
        }
    }
}

void TTextLexer::ScanBinary(TToken& Token)
{
    Token.Kind = TTokenKind::Binary;
    ++FPosition;
    for (;;) {
        SkipWhitespace();
        if (AtEnd())
            Fail(Token.Line, "Unterminated binary data: '}' expected");
        if (Char() == '}') {
            ++FPosition;
            return;
        }
        if (!IsHexDigit(Char()) || !IsHexDigit(Char(1)))
            Fail(FLine, "Invalid binary data: pairs of hexadecimal digits expected");
        Token.Bytes.push_back(static_cast<char>(HexValue(Char()) << 4 | HexValue(Char(1))));
        FPosition += 2;
    }
}

} // namespace rtl

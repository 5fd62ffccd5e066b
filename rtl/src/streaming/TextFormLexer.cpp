// Scanning the text form into tokens (TextFormLexer.h).
#include "streaming/TextFormLexer.h"

#include <rtl/FormTree.h>
#include <rtl/Streams.h>

#include "classes/Identifiers.h"
#include "streaming/Utf16.h"

#include <cstring>

namespace rtl {

std::string NumberText(const TToken& Token)
{
    // A hexadecimal token shows its 64-bit pattern in decimal: $FF shows as 255, and
    // $FFFFFFFFFFFFFFFF shows as -1.
    return Token.IsHex ? std::to_string(Token.HexValue) : std::string(Token.Text);
}

namespace {

// Calls Run(bytes, doubled) for each quoted run of a checked String token
// (its bytes with the quotes around it off; doubled when it holds '') and
// Code(number) for each #code.
template <class TRun, class TCode>
void ForEachPiece(std::string_view Text, TRun&& Run, TCode&& Code)
{
    // The text is a token already checked by ScanString. Every quoted run is closed, and every
    // piece that is not quoted starts with '#'.
    std::size_t i = 0;
    while (i < Text.size()) {
        if (Text[i] == '\'') {
            // start is just past the opening quote.
            const std::size_t start = ++i;
            bool doubled = false;
            for (;; ++i) {
                // This loop has no bound of its own. It relies on ScanString having found the
                // closing quote.
                if (Text[i] != '\'')
                    continue;
                // A doubled quote is part of the run, not its end.
                if (i + 1 < Text.size() && Text[i + 1] == '\'') {
                    doubled = true;
                    ++i;
                    continue;
                }
                break;
            }
            // The run still holds its doubled quotes. The flag lets callers skip undoubling in the
            // common case.
            Run(Text.substr(start, i - start), doubled);
            ++i;
        } else {
            // The '#' piece: decimal digits after it, at most 65535 as ScanString checked.
            std::uint32_t code = 0;
            for (++i; i < Text.size() && IsAsciiDigit(Text[i]); ++i)
                code = code * 10 + static_cast<std::uint32_t>(Text[i] - '0');
            Code(code);
        }
    }
}

// A run's bytes with each '' made one quote.
void AppendUndoubled(std::string& Out, std::string_view Run)
{
    for (std::size_t i = 0; i < Run.size(); ++i) {
        Out.push_back(Run[i]);
        // Steps over the second quote of each pair, so it''s becomes it's.
        if (Run[i] == '\'')
            ++i;
    }
}

} // namespace

void AppendStringBytes(std::string& Out, std::string_view Text)
{
    ForEachPiece(
        Text,
        [&](std::string_view Run, bool Doubled) {
            if (Doubled)
                AppendUndoubled(Out, Run);
            else
                Out.append(Run);
        },
        [&](std::uint32_t Code) {
            // Codes above 255 are dropped here. A token holding one is IsWide, and its value is
            // read through AppendStringUnits.
            if (Code <= 255)
                Out.push_back(static_cast<char>(Code));
        });
}

void AppendStringUnits(std::u16string& Out, std::string_view Text)
{
    // One buffer is reused for the undoubled copy of every run.
    std::string run;
    ForEachPiece(
        Text,
        [&](std::string_view Run, bool Doubled) {
            // Each run on its own, as the text spells it.
            if (Doubled) {
                run.clear();
                AppendUndoubled(run, Run);
                // Only a run with doubled quotes needs the copy; a plain run is converted straight
                // from the text.
                AppendUtf8AsUtf16(Out, run);
            } else {
                AppendUtf8AsUtf16(Out, Run);
            }
        },
        [&](std::uint32_t Code) { Out.push_back(static_cast<char16_t>(Code)); });
}

void AppendBinaryBytes(std::string& Out, std::string_view Text)
{
    // Needs a full pair. Blanks and line ends between pairs are not hex digits and are passed
    // over.
    for (std::size_t i = 0; i + 1 < Text.size(); ++i) {
        if (!IsHexDigit(Text[i]))
            continue;
        // The high nibble comes first: "A5" gives the byte 0xA5.
        Out.push_back(static_cast<char>(HexDigitValue(Text[i]) << 4 | HexDigitValue(Text[i + 1])));
        ++i;
    }
}

TTextLexer::TTextLexer(std::string_view Text, const std::string& SourceName) : FText(Text), FSourceName(SourceName)
{
    // A UTF-8 byte order mark is skipped.
    if (FText.substr(0, 3) == "\xEF\xBB\xBF")
        FPosition = 3;
    // The first token is scanned at construction, so Current is valid at once.
    FCurrent = Scan();
}

void TTextLexer::Next()
{
    // A peeked token becomes current without scanning again; lookahead is at most one token.
    if (FHasPeeked) {
        FCurrent = FPeeked;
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
            // CR LF counts as one line end.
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
        // Any other character, such as '=', '(' or '+', is a one-character Char token.
        token.Kind = TTokenKind::Char;
        token.Text = FText.substr(FPosition, 1);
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
    // A '.' needs a digit after it. "1.5" is a float, while "1." stops here and then fails the
    // check below.
    if (Char() == '.' && IsDigit(Char(1))) {
        Token.Kind = TTokenKind::Float;
        ++FPosition;
        while (IsDigit(Char()))
            ++FPosition;
    }
    // An exponent counts only with a digit after the 'e' or after its sign. The += 2 steps over
    // the 'e' and the sign or first digit.
    if ((Char() == 'e' || Char() == 'E') &&
        (IsDigit(Char(1)) || ((Char(1) == '+' || Char(1) == '-') && IsDigit(Char(2))))) {
        Token.Kind = TTokenKind::Float;
        FPosition += 2;
        while (IsDigit(Char()))
            ++FPosition;
    }
    Token.Text = FText.substr(start, FPosition - start);
    // OR-ing with 0x20 lower-cases a letter. The suffix counts only when no identifier character
    // follows: "1.5s" is a single, "2d" a date, "3c" a currency.
    const char suffix = static_cast<char>(Char() | 0x20);
    if ((suffix == 's' || suffix == 'd' || suffix == 'c') && !IsIdentChar(Char(1))) {
        Token.Kind = TTokenKind::Float;
        Token.FloatSuffix = suffix;
        ++FPosition;
    }
    // A number running straight into a letter, digit or '.' is rejected, e.g. "12abc", "1.2.3" or
    // "1.5st".
    if (IsIdentChar(Char()) || Char() == '.')
        Fail(Token.Line, "Invalid number '" + std::string(Token.Text) + Char() + "'");
}

void TTextLexer::ScanHexNumber(TToken& Token)
{
    const std::size_t start = ++FPosition;
    while (IsHexDigit(Char()))
        ++FPosition;
    // Rejects a '$' with no digits, more than 16 digits (beyond 64 bits), or digits running into
    // an identifier character.
    if (FPosition == start || FPosition - start > 16 || IsIdentChar(Char()))
        Fail(FLine, "Invalid hexadecimal number '$" + std::string(FText.substr(start, FPosition - start)) + "'");
    std::uint64_t value = 0;
    for (std::size_t i = start; i < FPosition; ++i)
        value = value << 4 | HexValue(FText[i]);
    Token.Kind = TTokenKind::Integer;
    // The text keeps its '$'.
    Token.Text = FText.substr(start - 1, FPosition - start + 1);
    Token.IsHex = true;
    // The value is kept as a bit pattern: $FFFFFFFFFFFFFFFF becomes -1.
    Token.HexValue = static_cast<std::int64_t>(value);
}

void TTextLexer::ScanString(TToken& Token)
{
    Token.Kind = TTokenKind::String;
    const std::size_t start = FPosition;
    int pieces = 0;
    bool plain = true;
    // Pieces follow each other with no blanks between them. 'a'#13#10'b' is four pieces.
    for (;; ++pieces) {
        if (Char() == '\'') {
            // A run ends at the first single quote; a line end or the end of
            // the text before it leaves the string open.
            for (++FPosition;;) {
                const char* from = FText.data() + FPosition;
                const std::size_t left = FText.size() - FPosition;
                const void* quote = std::memchr(from, '\'', left);
                const std::size_t length = quote != nullptr ? static_cast<const char*>(quote) - from : left;
                // Fails on a run with no closing quote, or with a line end before the quote.
                if (quote == nullptr || std::memchr(from, '\n', length) != nullptr ||
                    std::memchr(from, '\r', length) != nullptr)
                    Fail(Token.Line, "Unterminated string");
                Token.ByteCount += length;
                FPosition += length + 1;
                if (Char() != '\'')
                    break;
                // '' stands for one quote.
                plain = false;
                // The doubled pair counts as one byte.
                ++Token.ByteCount;
                ++FPosition;
            }
        } else if (Char() == '#') {
            plain = false;
            ++FPosition;
            const std::size_t digits = FPosition;
            std::uint32_t code = 0;
            // Stops accumulating once the code passes 0xFFFF, so it cannot overflow. The check
            // below then rejects that code, and also rejects a further digit.
            while (IsDigit(Char()) && code <= 0xFFFF) {
                code = code * 10 + static_cast<std::uint32_t>(Char() - '0');
                ++FPosition;
            }
            // No digits follow the '#'.
            if (FPosition == digits)
                Fail(Token.Line, "'#' without a character code");
            if (code > 0xFFFF || IsDigit(Char()))
                Fail(Token.Line,
                     "Character code #" + std::string(FText.substr(digits, FPosition - digits)) + "... is above 65535");
            // A code above 255 marks the string wide and adds nothing to ByteCount.
            if (code > 255)
                Token.IsWide = true;
            else
                ++Token.ByteCount;
        } else {
            break;
        }
    }
    Token.Text = FText.substr(start, FPosition - start);
    // Plain only for a single quoted run without a doubled quote; its bytes are then the text
    // between the quotes.
    Token.IsPlain = plain && pieces == 1;
}

void TTextLexer::ScanBinary(TToken& Token)
{
    Token.Kind = TTokenKind::Binary;
    const std::size_t start = ++FPosition;
    for (;;) {
        // Blanks and line ends are allowed only between pairs.
        SkipWhitespace();
        if (AtEnd())
            Fail(Token.Line, "Unterminated binary data: '}' expected");
        if (Char() == '}') {
            Token.Text = FText.substr(start, FPosition - start);
            ++FPosition;
            return;
        }
        // The two digits of a pair must be adjacent, so "A 5" fails.
        if (!IsHexDigit(Char()) || !IsHexDigit(Char(1)))
            Fail(FLine, "Invalid binary data: pairs of hexadecimal digits expected");
        FPosition += 2;
        ++Token.ByteCount;
    }
}

} // namespace rtl

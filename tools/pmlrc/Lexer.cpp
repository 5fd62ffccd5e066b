/*
 * Turns the text of one script file into tokens on demand, tracking a byte position, a line number
 * and a flag that marks the first token after a newline. Next skips blanks and comments through
 * SkipBlanks, then reads a string, identifier, number or punctuator; ReadString and ReadEscape
 * decode a string's quotes and escapes into the token's text. AtLineEnd, ReadHeaderName and
 * SkipLine let the preprocessor work through a directive: they stop in front of the newline
 * instead of passing it, so a directive ends where its line does.
 */
#include "Lexer.h"

#include "ScriptText.h"

#include <rtl/Ascii.h>

#include <utility>

namespace pmlrc {

namespace {

bool IsIdentifierStart(char C)
{
    return rtl::IsAsciiLetter(C) || C == '_';
}

bool IsDigit(char C)
{
    return rtl::IsAsciiDigit(C);
}

bool IsIdentifierChar(char C)
{
    return IsIdentifierStart(C) || IsDigit(C);
}

bool IsOctalDigit(char C)
{
    return C >= '0' && C <= '7';
}

} // namespace

TLexer::TLexer(std::string FileName, std::string Text) : FFileName(std::move(FileName)), FText(std::move(Text)) {}

// With StopAtNewline set, FPos is left on the newline so that AtLineEnd can see it. Otherwise
// passing a newline sets FLineStart, which marks the next token made.
void TLexer::SkipBlanks(bool StopAtNewline)
{
    while (!AtEnd()) {
        const char c = Peek();
        if (c == '\n') {
            if (StopAtNewline)
                return;
            ++FPos;
            ++FLine;
            FLineStart = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++FPos;
        } else if (c == '\\' && (Peek(1) == '\n' || (Peek(1) == '\r' && Peek(2) == '\n'))) {
            // A splice counts a line but leaves FLineStart alone, so a directive continued this
            // way stays one directive; 2 steps over backslash and LF, 3 over backslash, CR and LF.
            FPos += Peek(1) == '\n' ? 2 : 3;
            ++FLine;
        } else if (c == '/' && Peek(1) == '/') {
            // Stops before the newline, so a line comment still ends a directive and the newline
            // is counted by the branch above.
            while (!AtEnd() && Peek() != '\n')
                ++FPos;
        } else if (c == '/' && Peek(1) == '*') {
            const int startLine = FLine;
            FPos += 2;
            // Past the end Peek gives '\0', so the loop condition alone never ends there; the
            // AtEnd check throws with the line where the comment opened. Newlines inside are
            // counted but do not set FLineStart.
            while (!(Peek() == '*' && Peek(1) == '/')) {
                if (AtEnd())
                    throw EScriptError({FFileName, startLine}, "unterminated comment");
                if (Peek() == '\n')
                    ++FLine;
                ++FPos;
            }
            FPos += 2;
        } else {
            return;
        }
    }
}

TToken TLexer::MakeToken(TTokenKind Kind, std::string Text)
{
    TToken token;
    token.Kind = Kind;
    token.Text = std::move(Text);
    token.Where = {FFileName, FLine};
    // Each token takes the flag and clears it, so only the first token after a newline carries
    // LineStart.
    token.LineStart = FLineStart;
    FLineStart = false;
    return token;
}

TToken TLexer::Next()
{
    SkipBlanks(false);
    if (AtEnd())
        return MakeToken(TTokenKind::EndOfFile, "");
    const char c = Peek();
    const std::size_t start = FPos;
    // Only an L or l directly before the quote makes a wide string; FPos is moved past the prefix
    // so ReadString starts on the quote.
    if ((c == 'L' || c == 'l') && Peek(1) == '"') {
        ++FPos;
        return ReadString(true);
    }
    if (c == '"')
        return ReadString(false);
    if (IsIdentifierStart(c)) {
        while (IsIdentifierChar(Peek()))
            ++FPos;
        return MakeToken(TTokenKind::Identifier, FText.substr(start, FPos - start));
    }
    if (IsDigit(c)) {
        // Letters, digits and dots all belong to the number, so "0x1F", "10L" and "1.5" each stay
        // one token.
        while (IsIdentifierChar(Peek()) || Peek() == '.')
            ++FPos;
        return MakeToken(TTokenKind::Number, FText.substr(start, FPos - start));
    }
    // Pairs are tried before the one-character fallback, so "<<" is one token; any other
    // character, a stray one included, becomes a one-character punctuator.
    static constexpr std::string_view twoCharPunctuators[] = {"&&", "||", "==", "!=", "<=", ">=", "<<", ">>"};
    for (const std::string_view pair : twoCharPunctuators) {
        if (c == pair[0] && Peek(1) == pair[1]) {
            FPos += 2;
            return MakeToken(TTokenKind::Punctuator, std::string(pair));
        }
    }
    ++FPos;
    return MakeToken(TTokenKind::Punctuator, std::string(1, c));
}

// FPos is at the opening quote. "" inside the string stands for one quote;
// the string ends before a newline or the end of the file when it is never
// closed, and the token says so.
TToken TLexer::ReadString(bool Wide)
{
    // The token is made before the string is read, so its line is the one where the string opens
    // even when escapes pass newlines.
    TToken token = MakeToken(TTokenKind::String, "");
    ++FPos;
    for (;;) {
        // The newline is not consumed, so the rest of the file lexes on; the text read so far is
        // kept and the caller reports the fault.
        if (AtEnd() || Peek() == '\n') {
            token.Terminated = false;
            return token;
        }
        const char c = Peek();
        if (c == '"') {
            // A doubled quote adds one quote and goes on: "say ""hi""" gives say "hi".
            if (Peek(1) != '"') {
                ++FPos;
                return token;
            }
            token.Text += '"';
            FPos += 2;
        } else if (c == '\\') {
            ++FPos;
            ReadEscape(token.Text, Wide);
        } else {
            token.Text += c;
            ++FPos;
        }
    }
}

// FPos is after the backslash. A narrow string takes the escaped value as one
// byte; a wide string's \x takes up to four hex digits, a UTF-16 unit, which
// the module's UTF-8 text holds as its UTF-8 form. An unknown escape keeps
// its character, as C compilers do after a warning.
void TLexer::ReadEscape(std::string& Out, bool Wide)
{
    // Each case leaves FPos on the last character it used; the ++FPos at the end steps past it.
    const char c = Peek();
    auto put = [&](std::uint32_t Value) {
        if (Wide)
            AppendUtf8(Out, Value);
        else
            Out += static_cast<char>(static_cast<unsigned char>(Value));
    };
    switch (c) {
    case 'n':
        Out += '\n';
        break;
    case 'r':
        Out += '\r';
        break;
    case 't':
        Out += '\t';
        break;
    case 'a':
        Out += '\a';
        break;
    case 'b':
        Out += '\b';
        break;
    case 'f':
        Out += '\f';
        break;
    case 'v':
        Out += '\v';
        break;
    // A backslash before a newline inside a string is a splice: nothing is added and the line is
    // counted.
    case '\n':
        ++FLine;
        break;
    case '\r':
        if (Peek(1) == '\n') {
            ++FPos;
            ++FLine;
        }
        break;
    // A '\0' from Peek at the end means the file ends right after the backslash, and the final
    // ++FPos is skipped; a real NUL in the text is kept.
    case '\0':
        if (AtEnd())
            return;
        Out += c;
        break;
    case 'x':
    case 'X': {
        // A narrow \x4142 takes only "41" and leaves "42" as plain characters; a wide one takes
        // all four digits, giving 0x4142.
        const std::size_t maxDigits = Wide ? 4 : 2;
        std::uint32_t value = 0;
        std::size_t digits = 0;
        // Digits are read from Peek(1 + digits) because Peek() is still the x; FPos += digits then
        // lands on the last digit.
        while (digits < maxDigits && rtl::HexDigitValue(Peek(1 + digits)) >= 0)
            value = value * 16 + static_cast<std::uint32_t>(rtl::HexDigitValue(Peek(1 + digits++)));
        // \x with no hex digit after it keeps the x itself.
        if (digits == 0) {
            Out += c;
            break;
        }
        FPos += digits;
        put(value);
        break;
    }
    default:
        // Octal digits start at the escaped character itself, so FPos += digits - 1 lands on the
        // last one. A narrow \777 is 511 and is kept as the byte 0xFF.
        if (IsOctalDigit(c)) {
            std::uint32_t value = 0;
            std::size_t digits = 0;
            while (digits < 3 && IsOctalDigit(Peek(digits)))
                value = value * 8 + static_cast<std::uint32_t>(Peek(digits++) - '0');
            FPos += digits - 1;
            put(Wide ? value : value & 0xFF);
        } else {
            Out += c; // \\ \" \' \? and unknown escapes alike
        }
        break;
    }
    ++FPos;
}

// Blanks and comments are passed but the newline is not, so repeated calls stay at the same line
// end until Next passes it.
bool TLexer::AtLineEnd()
{
    SkipBlanks(true);
    return AtEnd() || Peek() == '\n';
}

bool TLexer::NextCharIs(char C) const
{
    return !AtEnd() && Peek() == C;
}

// The name is scanned as raw characters with no escapes. When the closing character is missing
// before the newline, nothing is returned and FPos stays after the blanks.
std::optional<THeaderName> TLexer::ReadHeaderName()
{
    SkipBlanks(true);
    const char open = Peek();
    if (open != '"' && open != '<')
        return std::nullopt;
    const char close = open == '"' ? '"' : '>';
    const std::size_t start = FPos + 1;
    std::size_t end = start;
    while (end < FText.size() && FText[end] != close && FText[end] != '\n')
        ++end;
    if (end >= FText.size() || FText[end] != close)
        return std::nullopt;
    FPos = end + 1;
    return THeaderName{FText.substr(start, end - start), open == '<'};
}

// Passes tokens rather than characters, so a block comment that opens on this line is skipped
// whole even when it runs onto later lines.
void TLexer::SkipLine()
{
    while (!AtLineEnd())
        Next();
}

} // namespace pmlrc

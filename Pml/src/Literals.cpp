/*
 * Converts between two encodings of text and plain text. The first is backslash escapes. The
 * second is a literal form: printable runs sit between apostrophes, with an apostrophe inside
 * doubled, and each byte below 32 is written as # and its decimal code. Each Append function
 * writes its result onto Out. ReadString and the Convert functions build a new string with room
 * reserved in advance. The Convert functions then move that string back into the argument. The
 * TPhrasemill static methods only forward to these functions.
 */
#include <Pml/Literals.h>
#include <Pml/Phrasemill.h>

#include <rtl/Ascii.h>
#include <rtl/SysUtils.h>

namespace Pml {

namespace {

bool IsControl(unsigned char C)
{
    return C < 32;
}

} // namespace

void AppendReadString(std::string& Out, std::string_view S)
{
    // Runs without a backslash go in whole.
    for (std::size_t i = 0; i < S.size();) {
        const std::size_t backslash = S.find('\\', i);
        if (backslash == std::string_view::npos) {
            Out.append(S.substr(i));
            return;
        }
        Out.append(S.substr(i, backslash - i));
        const char next = backslash + 1 < S.size() ? S[backslash + 1] : '\0';
        // Only \\, \n, \r and \t are decoded. For any other escape, including a backslash at the
        // very end, the backslash is kept and the next character is read normally, so "a\qb" stays
        // "a\qb".
        const char decoded = next == '\\' ? '\\' : next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : '\0';
        if (decoded != '\0') {
            Out += decoded;
            i = backslash + 2;
        } else {
            Out += '\\';
            i = backslash + 1;
        }
    }
}

std::string ReadString(std::string_view S)
{
    std::string text;
    text.reserve(S.size());
    AppendReadString(text, S);
    return text;
}

void AppendLiteralForm(std::string& Out, std::string_view Text)
{
    // An empty text still gets a quoted pair, so the literal form is never empty.
    if (Text.empty()) {
        Out += "''";
        return;
    }
    bool inRun = false;
    for (const char c : Text) {
        const auto code = static_cast<unsigned char>(c);
        if (IsControl(code)) {
            if (inRun) {
                Out += '\'';
                inRun = false;
            }
            Out += '#';
            // Codes below 32 need at most two digits: 9 gives "#9" and 27 gives "#27". Runs close
            // before a code, so "it's" followed by a newline becomes 'it''s'#10.
            if (code >= 10)
                Out += static_cast<char>('0' + code / 10);
            Out += static_cast<char>('0' + code % 10);
            continue;
        }
        if (!inRun) {
            Out += '\'';
            inRun = true;
        }
        Out += c;
        if (c == '\'')
            Out += '\'';
    }
    if (inRun)
        Out += '\'';
}

void ConvertToLiterals(std::string& S)
{
    std::string literal;
    literal.reserve(S.size() + 2);
    AppendLiteralForm(literal, S);
    S = std::move(literal);
}

void AppendFromLiterals(std::string& Out, std::string_view Literal)
{
    for (std::size_t i = 0; i < Literal.size(); ++i) {
        const char c = Literal[i];
        if (c == '\'') {
            // A quoted run up to its closing apostrophe; two of them stand
            // for one and the run goes on.
            for (++i;; i += 2) {
                // A run with no closing apostrophe takes the rest of the literal as it is.
                const std::size_t quote = Literal.find('\'', i);
                if (quote == std::string_view::npos) {
                    Out.append(Literal.substr(i));
                    return;
                }
                Out.append(Literal.substr(i, quote - i));
                // The outer loop's ++i steps past the closing apostrophe. For a doubled
                // apostrophe, i += 2 steps past both.
                i = quote;
                if (i + 1 >= Literal.size() || Literal[i + 1] != '\'') {
                    break;
                }
                Out += '\'';
            }
        } else if (c == '#') {
            unsigned code = 0;
            std::size_t digits = 0;
            // At most three digits are read and the value wraps modulo 256, so "#300" gives code
            // 44. In "#1234", the 4 is copied as an ordinary character.
            while (digits < 3 && i + 1 < Literal.size() && rtl::IsAsciiDigit(Literal[i + 1])) {
                code = code * 10 + static_cast<unsigned>(Literal[++i] - '0');
                ++digits;
            }
            // The position given in the message is the 1-based position of the '#', because i has
            // not moved.
            if (digits == 0)
                throw rtl::EConvertError("'#' at position " + rtl::IntToStr(static_cast<long long>(i) + 1) +
                                         " of the literal is not followed by a digit");
            Out += static_cast<char>(code % 256);
        } else {
            Out += c;
        }
    }
}

void ConvertFromLiterals(std::string& S)
{
    std::string text;
    text.reserve(S.size());
    AppendFromLiterals(text, S);
    S = std::move(text);
}

// The translator exposes the encodings as static methods; they touch no
// translator state.
std::string TPhrasemill::WriteString(std::string_view S)
{
    return Pml::WriteString(S);
}
std::string TPhrasemill::ReadString(std::string_view S)
{
    return Pml::ReadString(S);
}
void TPhrasemill::ConvertToLiterals(std::string& S)
{
    Pml::ConvertToLiterals(S);
}
void TPhrasemill::ConvertFromLiterals(std::string& S)
{
    Pml::ConvertFromLiterals(S);
}

} // namespace Pml

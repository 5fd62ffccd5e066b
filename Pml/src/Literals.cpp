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

std::string ReadString(std::string_view S)
{
    std::string text;
    text.reserve(S.size());
    for (std::size_t i = 0; i < S.size(); ++i) {
        if (S[i] == '\\' && i + 1 < S.size()) {
            char decoded = 0;
            switch (S[i + 1]) {
            case '\\':
                decoded = '\\';
                break;
            case 'n':
                decoded = '\n';
                break;
            case 'r':
                decoded = '\r';
                break;
            case 't':
                decoded = '\t';
                break;
            default:
                break;
            }
            if (decoded != 0) {
                text += decoded;
                ++i;
                continue;
            }
        }
        text += S[i];
    }
    return text;
}

void AppendLiteralForm(std::string& Out, std::string_view Text)
{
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

void ConvertFromLiterals(std::string& S)
{
    std::string text;
    text.reserve(S.size());
    bool quoted = false;
    for (std::size_t i = 0; i < S.size(); ++i) {
        const char c = S[i];
        if (quoted) {
            if (c != '\'')
                text += c;
            else if (i + 1 < S.size() && S[i + 1] == '\'')
                text += S[++i];
            else
                quoted = false;
        } else if (c == '\'') {
            quoted = true;
        } else if (c == '#') {
            unsigned code = 0;
            std::size_t digits = 0;
            while (digits < 3 && i + 1 < S.size() && rtl::IsAsciiDigit(S[i + 1])) {
                code = code * 10 + static_cast<unsigned>(S[++i] - '0');
                ++digits;
            }
            if (digits == 0)
                throw rtl::EConvertError("'#' at position " + rtl::IntToStr(static_cast<long long>(i) + 1) +
                                         " of the literal is not followed by a digit");
            text += static_cast<char>(code % 256);
        } else {
            text += c;
        }
    }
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

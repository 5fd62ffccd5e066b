// The two reversible one-line encodings of texts that the translation files
// use. Texts are byte strings and may hold any of the 256 byte values.
//
// Dictionary escaping (WriteString / ReadString), for the tab-separated
// dictionary: backslash, LF, CR and TAB become \\, \n, \r and \t; every other
// byte, other control characters and NUL included, is copied unchanged.
//
// Literal form (ConvertToLiterals / ConvertFromLiterals), for the values of
// the properties file: quoted runs of non-control characters with every
// apostrophe doubled, and "#" + decimal code for each control character
// (codes 0 to 31), with nothing between the pieces: "#13#10'Line 2'". The
// empty text is "''". Bytes 127 to 255 are ordinary characters.
//
// For every text S: ReadString(WriteString(S)) == S, and decoding the literal
// form of S gives S.
#pragma once

#include <Pml/Visibility.h>

#include <string>
#include <string_view>

namespace Pml {

// Inline, so that pmlrc, which writes dictionaries without linking the
// unit, escapes exactly as the unit does.
PML_HIDDEN inline std::string WriteString(std::string_view S)
{
    std::string escaped;
    escaped.reserve(S.size() + S.size() / 8);
    for (const char c : S) {
        switch (c) {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\t':
            escaped += "\\t";
            break;
        default:
            escaped += c;
            break;
        }
    }
    return escaped;
}

// Pairs \\, \n, \r and \t give backslash, LF, CR and TAB and are consumed
// whole; a backslash before any other byte, or at the end, stays as it is.
PML_HIDDEN std::string ReadString(std::string_view S);
// Appends ReadString(S) to Out: readers decode into a buffer they reuse.
PML_HIDDEN void AppendReadString(std::string& Out, std::string_view S);

// Replaces S with its literal form.
PML_HIDDEN void ConvertToLiterals(std::string& S);
// Appends the literal form of Text to Out, for writers that build whole
// lines in one buffer.
PML_HIDDEN void AppendLiteralForm(std::string& Out, std::string_view Text);

// Replaces a literal form with the text it stands for. Outside quotes, "#"
// takes the digits right after it, at most three, and gives the byte of
// that number modulo 256 ("#1234" is byte 123 then "4"); an apostrophe opens
// a quoted run and any other byte is copied. Inside quotes, two apostrophes
// give one, one apostrophe closes the run, "#" is an ordinary byte, and a run
// left open ends with the text.
// Throws rtl::EConvertError when a "#" outside quotes has no digit after it;
// S is then left unchanged.
PML_HIDDEN void ConvertFromLiterals(std::string& S);
// Appends the text the literal form Literal stands for to Out, as
// ConvertFromLiterals decodes it: readers decode into a buffer they reuse.
// Throws what ConvertFromLiterals throws (positions count from Literal's
// start); Out then holds the bytes decoded before the fault.
PML_HIDDEN void AppendFromLiterals(std::string& Out, std::string_view Literal);

} // namespace Pml

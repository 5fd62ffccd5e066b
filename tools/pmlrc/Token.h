// The tokens of a resource script, as the lexer reads them and the
// preprocessor hands them on.
#pragma once

#include "ScriptError.h"

#include <string>
#include <string_view>

namespace pmlrc {

enum class TTokenKind {
    Identifier,
    Number,     // digits and the letters, digits and dots that follow them; checked when evaluated
    String,     // "..." or L"..."
    Punctuator, // one character, or one of && || == != <= >= << >>
    EndOfFile,
};

struct TToken {
    TTokenKind Kind = TTokenKind::EndOfFile;
    // The spelling, except for a String: the bytes it stands for, escapes
    // resolved and without the quotes.
    std::string Text;
    TSourceLocation Where;
    // First token of its line: only such a '#' begins a directive.
    bool LineStart = false;
    // A String closed on its own line. An unclosed one is an error only in
    // text that is not skipped, so the lexer reports it here, not by throwing.
    bool Terminated = true;
    // Serial number of the macro expansion that produced the token, 0 for a
    // token written out in the script; Macro is the name the script wrote.
    unsigned Expansion = 0;
    std::string Macro;

    bool IsPunctuator(std::string_view Spelling) const { return Kind == TTokenKind::Punctuator && Text == Spelling; }
    // Resource-script keywords are case-insensitive: Keyword is given in
    // capitals.
    bool IsKeyword(std::string_view Keyword) const;
};

// The token as an error message quotes it: 'IDS_OK', 'END', a string, end of
// file. A token from a macro is quoted by the macro's name, as written.
std::string DescribeToken(const TToken& Token);

} // namespace pmlrc

/*
 * Matches identifiers against keywords regardless of case, and quotes tokens for error messages,
 * preferring the macro name that produced the token over its expanded spelling.
 */
#include "Token.h"

namespace pmlrc {

bool TToken::IsKeyword(std::string_view Keyword) const
{
    if (Kind != TTokenKind::Identifier || Text.size() != Keyword.size())
        return false;
    for (std::size_t i = 0; i < Text.size(); ++i) {
        const char c = Text[i];
        // Only ASCII lowercase is raised, so 'begin' matches BEGIN, but a lowercase Keyword never
        // matches.
        const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        if (upper != Keyword[i])
            return false;
    }
    return true;
}

std::string DescribeToken(const TToken& Token)
{
    if (Token.Expansion != 0)
        return "'" + Token.Macro + "'";
    switch (Token.Kind) {
    case TTokenKind::String:
        return "a string";
    case TTokenKind::EndOfFile:
        return "end of file";
    default:
        return "'" + Token.Text + "'";
    }
}

} // namespace pmlrc

// The language of a string table, as a LANGUAGE statement names it:
// LANGUAGE LANG_GERMAN, SUBLANG_GERMAN. Its locale number is the one a
// translator's Locale holds: (sublanguage << 10) | primary language, so
// German (Germany) is 1031.
#pragma once

#include "Token.h"

#include <optional>
#include <span>
#include <string>

namespace pmlrc {

struct TLanguage {
    // Empty for a table no LANGUAGE statement speaks of: it belongs to the
    // module's default language.
    std::string Spelling; // "LANG_GERMAN, SUBLANG_GERMAN" as written
    // Nothing when the statement uses a name this tool does not know.
    std::optional<int> Locale;

    bool Unstated() const { return Spelling.empty(); }
    // Two statements name one language when their locale numbers are equal,
    // or, when a number is unknown, their spellings.
    bool Same(const TLanguage& Other) const;
    // "LANG_GERMAN, SUBLANG_GERMAN (1031)", for messages.
    std::string Describe() const;
};

// The language of LANGUAGE Primary, Sub; each a list of tokens (numbers,
// the Windows headers' LANG_ and SUBLANG_ names, operators), macros already
// expanded.
TLanguage LanguageOf(std::span<const TToken> Primary, std::span<const TToken> Sub);

} // namespace pmlrc

// The tables of `phrasemill run` and `phrasemill collect`: the messages of a
// PO file, a dictionary or a properties file in gettext's terms (text
// domain, context, msgid, msgid_plural, translations), and the compiled
// catalog (.mo, GNU gettext's layout) that the preloaded library maps.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace phrasemill {

struct TRunMessage {
    bool HasContext = false;
    std::string Context;
    std::string Id;
    bool HasPlural = false;
    std::string IdPlural;
    // One for a singular message, one per plural form otherwise.
    std::vector<std::string> Translations;

    // What gettext looks up: msgctxt "\004" msgid, or msgid alone.
    std::string Key() const { return HasContext ? Context + '\004' + Id : Id; }
};

// The messages of one text domain of a table. Name is empty for the
// messages that stand under no domain line of a PO file, and for every
// message of a dictionary or a properties file: they serve every domain,
// or the one --domain names.
struct TRunDomain {
    std::string Name;
    // The Plural-Forms of the table, or of its language.
    std::string PluralForms;
    std::vector<TRunMessage> Messages;
};

// A language as --locale or the environment names it: "de", "de_DE.UTF-8",
// or a Windows locale number ("1031").
struct TLanguage {
    std::string Code;        // "de"; empty when unknown
    int Locale = -1;         // (sublanguage << 10) | language, as a translator's Locale
    std::string PluralForms; // gettext's rule for the language; n != 1 when unknown
};

// Locale: --locale's value; empty takes the language of LANGUAGE, LC_ALL,
// LC_MESSAGES or LANG, the first that is set (as gettext does).
TLanguage LanguageOf(const std::string& Locale);

enum class TTableKind { Po, Mo, Dictionary, Properties };

// By the name's extension alone: .po and .pot, .mo, .dict and .dic; none for
// any other name.
std::optional<TTableKind> TableKindOfName(const std::string& FileName);

// True when Text has a line of a properties file ("#1Owner.Res0%-1=...").
bool HasPropertiesLine(const std::string& Text);

// The lines of Text, each without its end (CR LF, CR or LF).
std::vector<std::string_view> LinesOf(std::string_view Text);

// By the name's extension (TableKindOfName); any other name is a properties
// file when Text (the file's bytes, empty for a new file) is empty or has a
// line of one, else a dictionary.
TTableKind TableKindOf(const std::string& FileName, const std::string& Text);

// An owner of the lines of a properties file, with the locales of its
// translation lines in the order first met (a locale that is no integer is
// left to the loader to report).
struct TPropertiesOwner {
    std::string Name;
    std::vector<int> Locales;
};

// The owners of Text's lines, in the order of their first lines.
std::vector<TPropertiesOwner> PropertiesOwners(const std::string& Text);

// Reads a table's translated messages (untranslated, fuzzy and obsolete PO
// entries are left out). A properties file gives the lines of Language's
// locale, of every owner. Throws rtl::Exception naming the file and the
// line for a file that does not read.
std::vector<TRunDomain> ReadRunTable(const std::string& FileName, const TLanguage& Language);

// The compiled catalog of Domain: its messages sorted by key, with a header
// holding its Plural-Forms.
std::string CompiledCatalog(const TRunDomain& Domain);

} // namespace phrasemill

// gettext PO files for translators' tools (Poedit, Weblate, Lokalize):
// a table's originals as msgids and their translations as msgstrs, read
// and written by GNU gettext's own library, libgettextpo.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace phrasemill {

// False in a phrasemill built without libgettextpo (no MinGW build of it
// here): ReadPoFile and PoFileText then throw ENotBuiltIn (PoFileMissing.cpp).
extern const bool PoFilesBuiltIn;

struct TPoEntry {
    std::string Original;    // msgid
    std::string Translation; // msgstr; empty when untranslated
    bool Fuzzy = false;
};

struct TPoCatalog {
    // Header fields in their order, such as {"Language", "de"}.
    std::vector<std::pair<std::string, std::string>> Header;
    // A reference comment ("#: MainForm.Phrasemill1") on every entry.
    std::string Reference;
    std::vector<TPoEntry> Entries;
};

// The header fields of the export of the translator TranslatorName ("MainForm.Phrasemill1")
// of the form file FormFileName, with the locale Locale and the entries
// Entries: the fields msgfmt --check asks for (a translator's tool fills in
// who translated), the charset (UTF-8 when every text of Entries is valid
// UTF-8, else CP1252, the Windows code page such bytes most likely are; no
// text is converted), the language for the locales the tool knows a code
// for, and the translator and its locale.
std::vector<std::pair<std::string, std::string>> PoHeader(const std::string& FormFileName,
                                                          const std::string& TranslatorName, int Locale,
                                                          const std::vector<TPoEntry>& Entries);

// The text of the PO file of Catalog, as libgettextpo writes it: the header
// entry from Catalog.Header, then the entries in their order.
std::string PoFileText(const TPoCatalog& Catalog);

// The entries of the PO file FileName (the header, obsolete entries and
// a plural entry's first form is taken). Throws rtl::EReadError
// "FileName:line: what" with every error the library reports, or
// rtl::EFOpenError when the file cannot be opened.
TPoCatalog ReadPoFile(const std::string& FileName);

} // namespace phrasemill

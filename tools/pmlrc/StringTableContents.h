// The strings that the STRINGTABLE blocks of all scripts of one module
// define: the module's single string table.
#pragma once

#include "Languages.h"
#include "ScriptError.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pmlrc {

struct TStringEntry {
    std::uint16_t Identifier = 0;
    std::string Text; // bytes as the script has them; may hold zero bytes
    // The macro the script wrote as the identifier ("IDS_OK"), or empty when
    // it wrote a number or an expression: only named strings get a record
    // in the generated header.
    std::string Name;
    TSourceLocation Where; // of the identifier
};

class TStringTableContents {
public:
    // Throws EScriptError at Entry.Where when another string has the same
    // identifier, or when Entry's name already names another string (a
    // macro redefined between two entries).
    void Add(TStringEntry Entry);

    // Ascending Identifier, each once: the order the run time's bisection
    // expects.
    const std::map<std::uint16_t, TStringEntry>& Entries() const { return FEntries; }

    // A module's table holds its default language: the first language a
    // STRINGTABLE is read in; a table with no LANGUAGE statement in force
    // belongs to it too, whatever the default turns out to be. Returns
    // whether Language is it.
    bool IsDefaultLanguage(const TLanguage& Language);

    // The strings of tables in other languages are kept apart, a table per
    // language, for dictionaries; Add's rules hold within each.
    void AddInOtherLanguage(const TLanguage& Language, TStringEntry Entry);

    // The strings of the other language whose locale number is Locale, or
    // null when no table has it.
    const TStringTableContents* OtherLanguage(int Locale) const;

private:
    std::unique_ptr<TLanguage> FDefaultLanguage;
    std::vector<std::pair<TLanguage, std::shared_ptr<TStringTableContents>>> FOtherLanguages;
    std::map<std::uint16_t, TStringEntry> FEntries;
    std::map<std::string, std::uint16_t> FIdentifierByName;
};

} // namespace pmlrc

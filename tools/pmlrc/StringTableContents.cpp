/*
 * Fills the string table of one language and sends other languages to tables of their own. Add
 * checks the identifier and the name before it stores an entry. IsDefaultLanguage fixes the
 * default language when the first stated language arrives. AddInOtherLanguage finds or makes the
 * table for a language and calls that table's Add.
 */
#include "StringTableContents.h"

#include <utility>

namespace pmlrc {

void TStringTableContents::Add(TStringEntry Entry)
{
    // Both checks come before anything is stored in FEntries, so a rejected entry never reaches
    // FEntries.
    if (const auto taken = FEntries.find(Entry.Identifier); taken != FEntries.end())
        throw EScriptError(Entry.Where, "duplicate string identifier " + std::to_string(Entry.Identifier) +
                                            " (first at " + FormatLocation(taken->second.Where) + ")");
    if (!Entry.Name.empty()) {
        const auto [named, inserted] = FIdentifierByName.emplace(Entry.Name, Entry.Identifier);
        if (!inserted) {
            // The identifier stored for this name was stored with an entry that passed the check
            // above, so at() finds it.
            const TStringEntry& other = FEntries.at(named->second);
            throw EScriptError(Entry.Where, Entry.Name + " already names string identifier " +
                                                std::to_string(other.Identifier) + " (at " +
                                                FormatLocation(other.Where) + ")");
        }
    }
    // The identifier is taken before Entry is moved into the map.
    const std::uint16_t identifier = Entry.Identifier;
    FEntries.emplace(identifier, std::move(Entry));
}

bool TStringTableContents::IsDefaultLanguage(const TLanguage& Language)
{
    // An unstated language never sets the default: a table without LANGUAGE, followed by one in
    // language X, leaves X as the default.
    if (Language.Unstated())
        return true;
    if (!FDefaultLanguage) {
        FDefaultLanguage = std::make_unique<TLanguage>(Language);
        return true;
    }
    return FDefaultLanguage->Same(Language);
}

void TStringTableContents::AddInOtherLanguage(const TLanguage& Language, TStringEntry Entry)
{
    // Languages are compared with Same, and a new one is appended in the order first seen.
    // OtherLanguage matches on Locale alone and returns the first match in that order.
    for (auto& [language, contents] : FOtherLanguages)
        if (language.Same(Language)) {
            contents->Add(std::move(Entry));
            return;
        }
    FOtherLanguages.emplace_back(Language, std::make_shared<TStringTableContents>());
    FOtherLanguages.back().second->Add(std::move(Entry));
}

const TStringTableContents* TStringTableContents::OtherLanguage(int Locale) const
{
    for (const auto& [language, contents] : FOtherLanguages)
        if (language.Locale == Locale)
            return contents.get();
    return nullptr;
}

} // namespace pmlrc

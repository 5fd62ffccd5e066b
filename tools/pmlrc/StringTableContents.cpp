#include "StringTableContents.h"

#include <utility>

namespace pmlrc {

void TStringTableContents::Add(TStringEntry Entry)
{
    if (const auto taken = FEntries.find(Entry.Identifier); taken != FEntries.end())
        throw EScriptError(Entry.Where, "duplicate string identifier " + std::to_string(Entry.Identifier) +
                                            " (first at " + FormatLocation(taken->second.Where) + ")");
    if (!Entry.Name.empty()) {
        const auto [named, inserted] = FIdentifierByName.emplace(Entry.Name, Entry.Identifier);
        if (!inserted) {
            const TStringEntry& other = FEntries.at(named->second);
            throw EScriptError(Entry.Where, Entry.Name + " already names string identifier " +
                                                std::to_string(other.Identifier) + " (at " +
                                                FormatLocation(other.Where) + ")");
        }
    }
    const std::uint16_t identifier = Entry.Identifier;
    FEntries.emplace(identifier, std::move(Entry));
}

} // namespace pmlrc

// String tables without a resource section: each module's table travels in
// its registration record, which the string-table compiler generates.
#include "system/ModuleList.h"
#include "system/StringTableLookup.h"

#include <algorithm>
#include <cstring>

namespace rtl {

namespace {

// The entry of Identifier in the string table of the module Instance, or
// null. Identifiers are usually numbered without gaps, so the entry mostly
// sits at its distance from the first identifier; bisect otherwise.
inline const TStringTableEntry* FindTableEntry(HINSTANCE Instance, UINT Identifier)
{
    const TModuleEntry* module = FindModuleEntry(Instance);
    if (module == nullptr) [[unlikely]]
        return nullptr;
    const TStringTable* table = module->StringTable;
    if (table == nullptr || table->Count == 0) [[unlikely]]
        return nullptr;
    const TStringTableEntry* entries = table->Entries;
    const std::size_t guess = static_cast<std::size_t>(Identifier) - entries[0].Identifier;
    if (guess < table->Count && entries[guess].Identifier == Identifier) [[likely]]
        return &entries[guess];
    if (Identifier >= ResStringIdentifierLimit)
        return nullptr;
    const TStringTableEntry* end = entries + table->Count;
    const TStringTableEntry* entry = std::lower_bound(
        entries, end, Identifier, [](const TStringTableEntry& Entry, UINT Id) { return Entry.Identifier < Id; });
    return entry != end && entry->Identifier == Identifier ? entry : nullptr;
}

} // namespace

int LoadTableString(HINSTANCE Instance, UINT Identifier, char* Buffer, int BufferMax)
{
    if (Buffer == nullptr || BufferMax < 1) [[unlikely]]
        return 0;
    const TStringTableEntry* entry = FindTableEntry(Instance, Identifier);
    // A miss leaves an empty string, so a caller that reads the buffer
    // without looking at the count finds no stale text.
    const std::size_t count =
        entry == nullptr ? 0 : std::min<std::size_t>(entry->Length, static_cast<std::size_t>(BufferMax) - 1);
    if (count != 0) [[likely]]
        std::memcpy(Buffer, entry->Text, count);
    Buffer[count] = '\0';
    return static_cast<int>(count);
}

} // namespace rtl

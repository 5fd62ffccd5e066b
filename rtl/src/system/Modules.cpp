#include <rtl/Modules.h>

#include "system/StringTableLookup.h"

#include <algorithm>
#include <cstring>

namespace rtl {

TLibModule* LibModuleList = nullptr;

namespace {

// Loads from any thread look their module up here, so the walk writes
// nothing: a handful of modules is quickly walked.
inline TLibModule* FindModuleInList(HINSTANCE Instance)
{
    for (TLibModule* module = LibModuleList; module != nullptr; module = module->Next)
        if (module->Instance == Instance)
            return module;
    return nullptr;
}

bool IsRegistered(const TLibModule* Module)
{
    for (const TLibModule* module = LibModuleList; module != nullptr; module = module->Next)
        if (module == Module)
            return true;
    return false;
}

} // namespace

void RegisterModule(TLibModule* Module)
{
    // A second link of the same record would make the list a cycle.
    if (Module == nullptr || IsRegistered(Module))
        return;
    if (Module->ResInstance == nullptr)
        Module->ResInstance = Module->Instance;
    Module->Next = LibModuleList;
    LibModuleList = Module;
}

void UnregisterModule(TLibModule* Module)
{
    for (TLibModule** link = &LibModuleList; *link != nullptr; link = &(*link)->Next) {
        if (*link == Module) {
            *link = Module->Next;
            Module->Next = nullptr;
            return;
        }
    }
}

TLibModule* FindModule(HINSTANCE Instance)
{
    return FindModuleInList(Instance);
}

HINSTANCE FindResourceHInstance(HINSTANCE Instance)
{
    const TLibModule* module = FindModule(Instance);
    return module != nullptr ? module->ResInstance : Instance;
}

bool SetResourceHInstance(HINSTANCE Instance, HINSTANCE Resources)
{
    TLibModule* module = FindModule(Instance);
    if (module == nullptr)
        return false;
    module->ResInstance = Resources != nullptr ? Resources : Instance;
    return true;
}

namespace {

// The entry of Identifier in the string table of the module Instance, or
// null. Identifiers are usually numbered without gaps, so the entry mostly
// sits at its distance from the first identifier; bisect otherwise.
inline const TStringTableEntry* FindTableEntry(HINSTANCE Instance, UINT Identifier)
{
    const TLibModule* module = FindModuleInList(Instance);
    if (module == nullptr) [[unlikely]]
        return nullptr;
    const TStringTable* table = module->StringTable;
    if (table == nullptr || table->Count == 0) [[unlikely]]
        return nullptr;
    const TStringTableEntry* entries = table->Entries;
    const std::size_t guess = static_cast<std::size_t>(Identifier) - entries[0].Identifier;
    if (guess < table->Count && entries[guess].Identifier == Identifier) [[likely]]
        return &entries[guess];
    if (Identifier > 0xFFFF)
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

std::string LoadResString(const rtl::TResStringRec* ResStringRec)
{
    if (ResStringRec == nullptr)
        return std::string();
    if (ResStringRec->Identifier < 65536) {
        char buffer[4096];
        const int length =
            rtl::LoadTableString(rtl::FindResourceHInstance(*ResStringRec->Module),
                                 static_cast<rtl::UINT>(ResStringRec->Identifier), buffer, sizeof buffer);
        return std::string(buffer, static_cast<std::size_t>(length));
    }
    return std::string(reinterpret_cast<const char*>(ResStringRec->Identifier));
}

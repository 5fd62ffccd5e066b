// String tables without a resource section: each module's table travels in
// its registration record, which the string-table compiler generates.
#include "system/ModuleList.h"
#include "system/StringTableLookup.h"

#include <rtl/CodePage.h>
#include <rtl/WinApi.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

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

namespace rtl {

namespace {

// The UTF-16 copies that loads with BufferMax 0 point into: one per string
// loaded that way, kept while its module is loaded. The node of each stays
// where it is, so its text does too.
std::mutex WideTextsMutex;
std::unordered_map<const TStringTableEntry*, std::u16string>& WideTexts()
{
    // Never destroyed: modules unregister during the program's exit.
    static auto* texts = new std::unordered_map<const TStringTableEntry*, std::u16string>;
    return *texts;
}

// The entry's text as UTF-16 into Out (Capacity units); its length, or -1
// when it needs more room. Bytes that are no character become U+FFFD.
int DecodeEntry(const TStringTableEntry& Entry, WCHAR* Out, int Capacity)
{
    const std::string_view bytes(Entry.Text, Entry.Length);
    const int exact = AnsiToUtf16(bytes, Out, Capacity);
    if (exact != NotExact)
        return exact >= 0 ? exact : -1;
    // Character by character: the shortest run of bytes (a code page's
    // characters take at most four) that converts exactly, else U+FFFD for
    // one byte.
    int written = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        WCHAR units[2];
        int count = NotExact;
        std::size_t length = 1;
        for (; length <= 4 && at + length <= bytes.size(); ++length)
            if ((count = AnsiToUtf16(bytes.substr(at, length), units, 2)) > 0)
                break;
        if (count <= 0) {
            units[0] = u'\xFFFD';
            count = 1;
            length = 1;
        }
        if (Capacity - written < count)
            return -1;
        std::copy(units, units + count, Out + written);
        written += count;
        at += length;
    }
    return written;
}

std::u16string DecodeEntry(const TStringTableEntry& Entry)
{
    // A text has at most as many UTF-16 units as bytes.
    std::u16string text(Entry.Length, u'\0');
    text.resize(static_cast<std::size_t>(DecodeEntry(Entry, text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace

int LoadTableStringW(HINSTANCE Instance, UINT Identifier, WCHAR* Buffer, int BufferMax)
{
    if (Buffer == nullptr || BufferMax < 0) [[unlikely]]
        return 0;
    const TStringTableEntry* entry = FindTableEntry(Instance, Identifier);
    if (BufferMax == 0) {
        if (entry == nullptr)
            return 0;
        const std::lock_guard<std::mutex> lock(WideTextsMutex);
        auto found = WideTexts().find(entry);
        if (found == WideTexts().end())
            found = WideTexts().emplace(entry, DecodeEntry(*entry)).first;
        *reinterpret_cast<const WCHAR**>(Buffer) = found->second.data();
        return static_cast<int>(found->second.size());
    }
    int length = 0;
    if (entry != nullptr) {
        // Converted whole, then cut as the system cuts: at BufferMax - 1
        // units, wherever that falls.
        WCHAR text[4096];
        length = DecodeEntry(*entry, text, static_cast<int>(std::size(text)));
        if (length >= 0) {
            length = std::min(length, BufferMax - 1);
            std::copy(text, text + length, Buffer);
        } else {
            const std::u16string whole = DecodeEntry(*entry);
            length = std::min(static_cast<int>(whole.size()), BufferMax - 1);
            std::copy(whole.begin(), whole.begin() + length, Buffer);
        }
    }
    Buffer[length] = u'\0';
    return length;
}

void ForgetWideTexts(const TStringTable* Table)
{
    if (Table == nullptr || Table->Count == 0)
        return;
    const std::lock_guard<std::mutex> lock(WideTextsMutex);
    for (std::size_t i = 0; i < Table->Count; ++i)
        WideTexts().erase(&Table->Entries[i]);
}

} // namespace rtl

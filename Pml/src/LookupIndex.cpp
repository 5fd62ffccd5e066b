/*
 * Holds an open-addressing hash table from original texts to entries. Each entry carries a
 * translation slot number, a translation pointer and a UTF-16 copy that is made on first need.
 * Each table is one malloc block: a header, an array of 64-bit slots, then the entries. A slot of
 * 0 is empty; otherwise its high 32 bits are a tag from the hash and its low 32 bits are the entry
 * number plus one. TLookupIndex owns the current table. Rebuild and a growing Add publish a new
 * table through Replace, and old tables wait in FReplaced until RetireReplaced hands them to
 * rtl::RetireMemory with Free. Release stores let loads read a table while it is being filled.
 */
#include <Pml/LookupIndex.h>

#include <rtl/CodePage.h>
#include <rtl/Reclamation.h>
#include <rtl/SysUtils.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>

namespace Pml {

// ------------------------------------------------------------------ table

TLookupTable* TLookupTable::Allocate(std::uint32_t Capacity)
{
    static_assert(std::is_trivially_destructible_v<TLookupEntry>, "retired tables are freed without destructors");
    static_assert(alignof(TLookupEntry) <= alignof(std::atomic<std::uint64_t>));
    // Slots at most four fifths full, so every probe sequence ends at an
    // empty one.
    const std::uint64_t slots = std::bit_ceil(std::max<std::uint64_t>(std::uint64_t{Capacity} + Capacity / 4, 2));
    if (slots > std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    // The header size is rounded up to the slot alignment, for example 28 bytes to 32. The entries
    // follow the slots directly, which the alignment assertion allows.
    const std::size_t header =
        (sizeof(TLookupTable) + alignof(std::atomic<std::uint64_t>) - 1) & ~(alignof(std::atomic<std::uint64_t>) - 1);
    const std::size_t bytes = header + slots * sizeof(std::atomic<std::uint64_t>) + Capacity * sizeof(TLookupEntry);
    void* block = std::malloc(bytes);
    if (block == nullptr)
        throw std::bad_alloc();
    auto* table = new (block) TLookupTable;
    table->FMask = static_cast<std::uint32_t>(slots - 1);
    table->FCapacity = Capacity;
    table->FSlots = reinterpret_cast<std::atomic<std::uint64_t>*>(static_cast<char*>(block) + header);
    for (std::uint64_t i = 0; i < slots; ++i)
        new (&table->FSlots[i]) std::atomic<std::uint64_t>(0);
    table->FEntries = reinterpret_cast<TLookupEntry*>(table->FSlots + slots);
    return table;
}

void TLookupTable::Insert(const rtl::TCountedText& Original, std::int32_t Slot, const rtl::TCountedText* Translation,
                          std::uint64_t Hash)
{
    // Linear probing starts at the low hash bits. The caller must ensure FCount < FCapacity.
    std::uint32_t position = static_cast<std::uint32_t>(Hash) & FMask;
    const std::uint32_t tag = static_cast<std::uint32_t>(Hash >> 32);
    for (;; position = (position + 1) & FMask) {
        const std::uint64_t slot = FSlots[position].load(std::memory_order_relaxed);
        if (slot == 0)
            break;
        // An equal original already present stops the probe. Its slot is then pointed at the new
        // entry, and the old entry stays in the array unreached.
        if (static_cast<std::uint32_t>(slot >> 32) == tag &&
            FEntries[static_cast<std::uint32_t>(slot) - 1].Original->View() == Original.View())
            break;
    }
    // The entry is complete before the slot that leads readers to it.
    new (&FEntries[FCount]) TLookupEntry{&Original, {Translation}, Slot, {nullptr}};
    ++FCount;
    FSlots[position].store((std::uint64_t{tag} << 32) | FCount, std::memory_order_release);
}

void TLookupTable::Free(void* Table)
{
    if (Table == nullptr)
        return;
    const auto* table = static_cast<TLookupTable*>(Table);
    // Entries have no destructors, so only their UTF-16 copies and the block itself are freed. A
    // null table is ignored.
    for (std::uint32_t i = 0; i < table->FCount; ++i)
        std::free(table->FEntries[i].Wide.load(std::memory_order_relaxed));
    std::free(Table);
}

const TWideText* WideTranslation(const TLookupEntry& Entry, const rtl::TCountedText* Translation)
{
    TWideText* current = Entry.Wide.load(std::memory_order_acquire);
    // A copy is reused only if it was made from this same translation.
    if (current != nullptr && current->Source == Translation)
        return current;
    // A text has no more UTF-16 units than bytes.
    const std::size_t capacity = std::max<std::size_t>(Translation->Length, 1);
    if (capacity > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return nullptr;
    auto* made = static_cast<TWideText*>(std::malloc(offsetof(TWideText, Text) + capacity * sizeof(rtl::WCHAR)));
    if (made == nullptr)
        return nullptr;
    const int length = rtl::AnsiToUtf16(Translation->View(), made->Text, static_cast<int>(capacity));
    if (length < 0) {
        std::free(made);
        return nullptr;
    }
    made->Source = Translation;
    made->Length = length;
    // On failure, current receives what the other load stored. That is returned only if it matches
    // Translation.
    if (Entry.Wide.compare_exchange_strong(current, made, std::memory_order_acq_rel)) {
        // A copy of a translation the entry no longer has: loads may still
        // hold it.
        if (current != nullptr)
            rtl::RetireMemory(current);
        return made;
    }
    std::free(made);
    // Another load was first.
    return current != nullptr && current->Source == Translation ? current : nullptr;
}

// ------------------------------------------------------------------ index

TLookupIndex::~TLookupIndex()
{
    RetireReplaced();
    rtl::RetireMemory(const_cast<TLookupTable*>(FTable.load(std::memory_order_relaxed)), &TLookupTable::Free);
}

void TLookupIndex::Replace(TLookupTable* Table)
{
    // Reserving first means push_back cannot throw once the old table is about to be replaced, so
    // no table goes unrecorded.
    FReplaced.reserve(FReplaced.size() + 1);
    if (const TLookupTable* old = FTable.load(std::memory_order_relaxed))
        FReplaced.push_back(const_cast<TLookupTable*>(old));
    FTable.store(Table, std::memory_order_seq_cst);
    FTableReplaced = true;
}

void TLookupIndex::RetireReplaced()
{
    for (TLookupTable* table : FReplaced)
        rtl::RetireMemory(table, &TLookupTable::Free);
    FReplaced.clear();
    FTableReplaced = false;
}

void TLookupIndex::Rebuild(const rtl::TStringList& Originals, const rtl::TStringList& Translations)
{
    const auto count = static_cast<std::uint32_t>(Originals.Count());
    if (count == 0) {
        FSlotsAreUnique = true;
        Replace(nullptr);
        return;
    }
    // Room for an eighth more, so a few additions fit in place.
    TLookupTable* table = TLookupTable::Allocate(count + count / 8 + 4);
    const int translations = Translations.Count();
    std::vector<bool> slotTaken(static_cast<std::size_t>(translations));
    bool unique = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        const rtl::TCountedText& original = Originals.TextRecord(static_cast<int>(i));
        const auto slot = rtl::ObjectToInt(Originals.ObjectAt(static_cast<int>(i)));
        const bool valid = slot >= 0 && slot < translations;
        // Short-circuiting indexes slotTaken only for valid slots. A slot outside the range of
        // Translations, or one shared by two originals, makes FSlotsAreUnique false. An
        // out-of-range slot also stores a null translation.
        unique = unique && valid && !slotTaken[static_cast<std::size_t>(slot)];
        if (valid)
            slotTaken[static_cast<std::size_t>(slot)] = true;
        table->Insert(original, static_cast<std::int32_t>(slot),
                      valid ? &Translations.TextRecord(static_cast<int>(slot)) : nullptr,
                      TLookupTable::Hash(original.View()));
    }
    FSlotsAreUnique = unique;
    Replace(table);
}

bool TLookupIndex::Add(const rtl::TCountedText& Original, std::int32_t Slot, const rtl::TCountedText* Translation)
{
    const std::uint64_t hash = TLookupTable::Hash(Original.View());
    auto* table = const_cast<TLookupTable*>(FTable.load(std::memory_order_relaxed));
    // An original that is already present is refused with false.
    if (table != nullptr && table->FindEntry(Original.View(), hash) != nullptr)
        return false;
    if (table != nullptr && table->FCount < table->FCapacity) {
        table->Insert(Original, Slot, Translation, hash);
        return true;
    }
    // Full: twice the slots, filled to four fifths again, with the entries
    // the slots lead to.
    const std::uint64_t slots = table != nullptr ? (std::uint64_t{table->FMask} + 1) * 2 : 16;
    if (slots * 4 / 5 > std::numeric_limits<std::uint32_t>::max())
        throw std::bad_alloc();
    TLookupTable* larger = TLookupTable::Allocate(static_cast<std::uint32_t>(slots * 4 / 5));
    if (table != nullptr) {
        // Only entries that a slot leads to are copied, with their current translations. Entries
        // displaced by a duplicate are dropped, and the UTF-16 copies stay with the old table.
        for (std::uint32_t i = 0; i <= table->FMask; ++i) {
            const std::uint64_t slot = table->FSlots[i].load(std::memory_order_relaxed);
            if (slot == 0)
                continue;
            const TLookupEntry& entry = table->FEntries[static_cast<std::uint32_t>(slot) - 1];
            larger->Insert(*entry.Original, entry.Slot, entry.Translation.load(std::memory_order_relaxed),
                           TLookupTable::Hash(entry.Original->View()));
        }
    }
    larger->Insert(Original, Slot, Translation, hash);
    Replace(larger);
    return true;
}

bool TLookupIndex::SetTranslation(std::string_view Original, std::int32_t Slot, const rtl::TCountedText* Translation)
{
    const TLookupTable* table = FTable.load(std::memory_order_relaxed);
    if (table == nullptr)
        return false;
    TLookupEntry* entry = table->FindEntry(Original, TLookupTable::Hash(Original));
    // This fails when there is no table, the original is absent, or the entry names another slot.
    if (entry == nullptr || entry->Slot != Slot)
        return false;
    entry->Translation.store(Translation, std::memory_order_release);
    // The UTF-16 copy is of the old translation.
    if (TWideText* wide = entry->Wide.exchange(nullptr, std::memory_order_acq_rel))
        rtl::RetireMemory(wide);
    return true;
}

} // namespace Pml

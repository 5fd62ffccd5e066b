// The hash index a translator keeps beside its sorted originals: what the
// string loads search, from any thread, without a lock.
//
// A TLookupTable is one heap block: a power-of-two array of slots followed
// by an array of entries. Each entry names the record of an original and the
// record of its translation, both kept in the translator's own lists (which
// share their texts, see rtl::TStringList), and the original's object slot.
// Each slot holds the upper 32 bits of an original's hash beside the number
// of its entry, so a probe that does not match costs no entry read; the
// probes run linearly from the hash's lower bits. At most four fifths of the
// slots are used, so a search always meets an empty slot.
//
// Threads: readers call TLookupTable::Find inside an rtl::TReadSection, on
// the table they loaded with Table() (or from the published chain of
// translators). The translator's thread does everything else. A table
// changes in place only in ways a reader may see half-done without harm: a
// new entry is written before the slot that leads to it, and an entry's
// translation is one atomic pointer. Everything else builds a new table;
// the old one waits in the index until the caller has published the new one
// wherever readers find tables, then RetireReplaced hands it to
// rtl::RetireMemory.
#pragma once

#include <Pml/Visibility.h>

#include <rtl/StringList.h>
#include <rtl/Types.h>

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace Pml {

// A translation as UTF-16, for the wide loads that ask for a pointer to it.
struct PML_HIDDEN TWideText {
    const rtl::TCountedText* Source; // the translation it was made from
    int Length;
    rtl::WCHAR Text[1]; // Length units, not terminated
};

struct PML_HIDDEN TLookupEntry {
    const rtl::TCountedText* Original;
    // Null when the original's slot names no translation.
    std::atomic<const rtl::TCountedText*> Translation;
    // The original's object slot: the index of its translation.
    std::int32_t Slot;
    // The translation as UTF-16, made by the first load that asks for a
    // pointer to it (WideTranslation); null until then. It goes with the
    // table, or when the translation changes.
    mutable std::atomic<TWideText*> Wide;
};

// Entry's translation Translation (as the caller loaded it from the entry)
// as UTF-16: made on first use and kept with the entry, so the pointer stays
// valid while the table lives and the translation stays. Null when the
// process's ANSI code page cannot hold the translation exactly, or memory
// runs out. Any thread, inside the read section the entry was found in;
// allocates on first use only.
PML_HIDDEN const TWideText* WideTranslation(const TLookupEntry& Entry, const rtl::TCountedText* Translation);

class PML_HIDDEN TLookupTable {
public:
    // The hash all tables use; a walk over several tables hashes once.
    // Eight bytes a step, each folded in with a rotation and one multiply
    // (which lose nothing: both are one-to-one), the last step overlapping
    // the one before instead of a loop over the remaining bytes; then a
    // final mix that spreads every bit over the whole word, since the lower
    // bits pick the first slot and the upper ones are the tag.
    static std::uint64_t Hash(std::string_view Text)
    {
        constexpr std::uint64_t k = 0x9e3779b97f4a7c15ULL;
        const char* data = Text.data();
        const std::size_t length = Text.size();
        std::uint64_t h = length * k;
        auto fold = [&](std::uint64_t Word) { h = (std::rotl(h, 23) ^ Word) * k; };
        if (length >= 8) {
            std::size_t i = 0;
            for (; i + 8 < length; i += 8)
                fold(Load8(data + i));
            fold(Load8(data + length - 8));
        } else if (length >= 4) {
            fold(std::uint64_t{Load4(data)} << 32 | Load4(data + length - 4));
        } else if (length > 0) {
            const auto byte = [&](std::size_t I) { return std::uint64_t{static_cast<unsigned char>(data[I])}; };
            fold(byte(0) << 16 | byte(length / 2) << 8 | byte(length - 1));
        }
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ULL;
        h ^= h >> 33;
        return h;
    }

    // The entry of the original equal to Text, whose hash is Hash, or null.
    // Allocates nothing, takes no lock, writes nothing.
    const TLookupEntry* Find(std::string_view Text, std::uint64_t Hash) const
    {
        const std::uint32_t tag = static_cast<std::uint32_t>(Hash >> 32);
        for (std::uint32_t position = static_cast<std::uint32_t>(Hash) & FMask;; position = (position + 1) & FMask) {
            const std::uint64_t slot = FSlots[position].load(std::memory_order_acquire);
            if (slot == 0)
                return nullptr;
            if (static_cast<std::uint32_t>(slot >> 32) != tag)
                continue;
            const TLookupEntry& entry = FEntries[static_cast<std::uint32_t>(slot) - 1];
            if (entry.Original->View() == Text)
                return &entry;
        }
    }

    // Looks Text up; when its entry has a non-empty translation, writes it,
    // cut to Capacity - 1 bytes, with a zero byte into Buffer (which may
    // hold Text) and returns its length; -1 otherwise.
    int Translate(std::string_view Text, std::uint64_t Hash, char* Buffer, int Capacity) const
    {
        const TLookupEntry* entry = Find(Text, Hash);
        if (entry == nullptr || Capacity < 1)
            return -1;
        const rtl::TCountedText* translation = entry->Translation.load(std::memory_order_acquire);
        // An empty translation means the original is not translated.
        if (translation == nullptr || translation->Length == 0)
            return -1;
        // A translation longer than the caller's buffer is cut, as
        // LoadStringA cuts strings.
        const std::size_t length = translation->Length < static_cast<std::size_t>(Capacity)
                                       ? translation->Length
                                       : static_cast<std::size_t>(Capacity) - 1;
        std::memcpy(Buffer, translation->Text, length);
        Buffer[length] = '\0';
        return static_cast<int>(length);
    }

private:
    static std::uint64_t Load8(const char* Bytes)
    {
        std::uint64_t word;
        std::memcpy(&word, Bytes, sizeof word);
        return word;
    }
    static std::uint32_t Load4(const char* Bytes)
    {
        std::uint32_t word;
        std::memcpy(&word, Bytes, sizeof word);
        return word;
    }

    friend class TLookupIndex;

    // Room for Capacity entries; slots at most 4/5 full.
    static TLookupTable* Allocate(std::uint32_t Capacity);
    // Frees a table (a retired one: rtl::RetireMemory calls it) with the
    // UTF-16 copies its entries made.
    static void Free(void* Table);
    // Adds an entry; there must be room. When the table holds an equal
    // original, its slot leads to the new entry from now on and the old
    // entry stays unused until the table is built anew.
    void Insert(const rtl::TCountedText& Original, std::int32_t Slot, const rtl::TCountedText* Translation,
                std::uint64_t Hash);
    TLookupEntry* FindEntry(std::string_view Text, std::uint64_t Hash) const
    {
        return const_cast<TLookupEntry*>(Find(Text, Hash));
    }

    std::uint32_t FMask = 0;     // slots - 1
    std::uint32_t FCapacity = 0; // entries
    std::uint32_t FCount = 0;    // entries in use
    std::atomic<std::uint64_t>* FSlots = nullptr;
    TLookupEntry* FEntries = nullptr;
};

class PML_HIDDEN TLookupIndex {
public:
    TLookupIndex() = default;
    // Retires every table: the owner has unpublished them.
    ~TLookupIndex();
    TLookupIndex(const TLookupIndex&) = delete;
    TLookupIndex& operator=(const TLookupIndex&) = delete;

    // The current table, or null while the index is empty; any thread.
    const TLookupTable* Table() const { return FTable.load(std::memory_order_seq_cst); }

    // --- the translator's thread ---
    // A new table over Originals, whose object slots index Translations
    // (an index outside it gives an entry without translation). Of equal
    // originals, which only a list out of order holds, the last counts.
    void Rebuild(const rtl::TStringList& Originals, const rtl::TStringList& Translations);
    // Adds an original, in place while there is room, else by building a
    // larger table. False, with nothing changed, when the table holds an
    // equal original (a list out of order): which of the two counts
    // depends on their places in the list, so the caller rebuilds.
    bool Add(const rtl::TCountedText& Original, std::int32_t Slot, const rtl::TCountedText* Translation);
    // Points the entry of Original at Translation, its slot's new text;
    // false, with nothing changed, when the index holds no such original
    // with that slot (another of equal originals counts in a list out of
    // order).
    bool SetTranslation(std::string_view Original, std::int32_t Slot, const rtl::TCountedText* Translation);
    // True when no two originals of the last Rebuild shared an object slot
    // and every slot named a translation: then a changed translation
    // belongs to one original alone.
    bool SlotsAreUnique() const { return FSlotsAreUnique; }

    // True when Table() changed since the last RetireReplaced: whatever
    // publishes tables must take the new one.
    bool TableReplaced() const { return FTableReplaced; }
    // Retires the replaced tables; call once readers can no longer reach
    // them through anything published.
    void RetireReplaced();

private:
    void Replace(TLookupTable* Table);

    std::atomic<const TLookupTable*> FTable{nullptr};
    std::vector<TLookupTable*> FReplaced;
    bool FTableReplaced = false;
    bool FSlotsAreUnique = true;
};

} // namespace Pml

// TSortList: a string list that its callers keep in ordinal order (bytes
// compared as unsigned values, a proper prefix first), searched by
// bisection. The list's own sorting is never used; a list stays ordered as
// long as every string enters it through SortInsert, through InsertObject at
// the position SortFind returned, or in an order that is already sorted.
#pragma once

#include <Pml/Visibility.h>

#include <rtl/StringList.h>

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Pml {

class PML_HIDDEN TSortList : public rtl::TStringList {
public:
    std::string ClassName() const override { return "TSortList"; }

    // Bisection for S. Returns True when an item equal to S exists.
    // Position mode (Index == -1 on entry): Index becomes the position of
    // the equal item, or on a miss the position of the first item greater
    // than S (Count when none): the place to insert S.
    // Object mode (any other Index on entry): Index becomes the object slot,
    // read as an integer, of the equal item on a hit, or of a neighbour of S
    // in the order on a miss (which then means nothing). An empty list gives
    // 0 in both modes.
    // At most about log2(Count) + 2 probes. Once the list has been searched
    // a while without changing, each probe compares eight bytes kept beside
    // the item and starting where the bisection knows all candidates agree,
    // so most probes never touch the item's text. Allocates nothing.
    bool SortFind(std::string_view S, int& Index) const;
    // The zero bytes that SortFindPadded reads after a key's end.
    static constexpr std::size_t KeyPadding = 16;
    // SortFind for a key whose Length bytes are followed by at least
    // KeyPadding zero bytes in memory, which spares copying it. SlotTexts, when
    // given, is the list whose items the object slots number (a translation
    // table's translations): the text of a likely hit's item there is
    // fetched while the search still compares, so that the caller finds it
    // in the caches.
    bool SortFindPadded(const char* Key, std::size_t Length, int& Index,
                        const rtl::TStringList* SlotTexts = nullptr) const;
    // SortFindPadded in object mode, compiled into its caller: the
    // string-load interception, which runs it on every load. Defined in
    // the unit's private header SortListBisect.h.
    inline bool FindSlotPadded(const char* Key, std::size_t Length, int& Slot,
                               const rtl::TStringList* SlotTexts) const;

    // Inserts S with AObject at its ordered place, or, when S is present,
    // only replaces that item's object.
    void SortInsert(std::string_view S, rtl::TObject* AObject);

    // The string list's changes, which also retire the probe keys.
    void Put(int Index, std::string_view S) override;
    void InsertObject(int Index, std::string_view S, rtl::TObject* AObject) override;
    void Delete(int Index) override;
    void Clear() override;

    // True while SortFind uses the probe keys: after enough searches of an
    // unchanged, ordered list.
    bool ProbeKeysReady() const { return FProbeKeysReady.load(std::memory_order_acquire); }
    // False only when the probe keys are in use and no item holds a zero
    // byte: then a key that holds one can never be found, and a search may
    // skip looking for one first.
    bool MayHoldZeroBytes() const { return !ProbeKeysReady() || FHoldsZeroBytes; }

private:
    // What one probe of the bisection compares for an item: its bytes from
    // Offset on, where Offset is the common prefix of the two items that
    // enclose every key reaching this probe (each such key shares those
    // bytes, so they decide nothing). Word holds the next eight bytes,
    // zero-padded and big-endian, so that words compare as integers the way
    // the bytes compare; Next holds the eight after them, read only when the
    // words are equal. Length is the item's.
    struct TProbeKey {
        std::uint64_t Word;
        std::uint64_t Next;
        std::uint32_t Offset;
        std::uint32_t Length;
    };
    // Longest S that SortFind searches with the probe keys: it copies S,
    // zero-padded, to a buffer on the stack first.
    static constexpr std::size_t MaxCopiedKey = 1008;

    bool SearchItems(std::string_view S, int& Index) const;
    // The bisection over the probe keys, which must be ready: the lower
    // bound of the key and whether it equals the key.
    struct TBisection {
        std::size_t Position;
        bool Found;
    };
    inline TBisection Bisect(const char* Key, std::size_t Length, const rtl::TStringList* SlotTexts) const;
    // The comparison of one item with the key, its rest when the first
    // eight bytes are equal, and a probe with a constant step.
    inline bool ItemLess(const TProbeKey& Probe, const char* Key, std::size_t Length, bool& Found,
                         const rtl::TStringList* SlotTexts) const;
    inline bool LessAfterEqualWords(const TProbeKey& Probe, const char* Key, std::size_t Length, bool& Found,
                                    const rtl::TStringList* SlotTexts) const;
    template <std::size_t Step>
    inline void HalveBy(const TProbeKey*& Low, const char* Key, std::size_t Length, bool& Found,
                        const rtl::TStringList* SlotTexts) const;
    // Whether the item of Probe is less than the Length bytes at Key when
    // they agree on the KeyPadding bytes from Offset and both go on beyond
    // them: the rest of the texts decides. Sets Found on equality.
    inline bool LessAfterWords(const TProbeKey& Probe, const char* Key, std::size_t Length, bool& Found,
                               const rtl::TStringList* SlotTexts) const;
    // The object slot of the item at Position, as an integer.
    int SlotAt(std::size_t Position) const
    {
        rtl::TObject* const* objects = ObjectSlots();
        return objects == nullptr ? 0 : static_cast<int>(rtl::ObjectToInt(objects[Position]));
    }
    // The answer for the lower bound Position in the mode Index asks for.
    bool Answer(std::size_t Position, bool Found, int& Index) const;
    // Counts a search without probe keys and builds them when enough
    // searches have found the list unchanged.
    void NoteSearchWithoutProbeKeys() const;
    void BuildProbeKeys() const;
    // Drops the probe keys; called before every change of the strings.
    // Reserves room for Items probe keys, so that building them later
    // allocates nothing.
    void RetireProbeKeys(std::size_t Items);

    // Built by a search (const), hence mutable; the flag publishes them to
    // concurrent searches, which meanwhile search the items.
    mutable std::vector<TProbeKey> FProbeKeys;
    // The bisection's shape for the count the keys were built for: the
    // position of the first probe, which splits the list into two runs of
    // 2^Levels - 1 items (NoSplit when the list is one such run), and Levels.
    static constexpr std::size_t NoSplit = ~std::size_t{0};
    mutable std::size_t FProbeSplit = NoSplit;
    mutable int FProbeLevels = 0;
    mutable bool FHoldsZeroBytes = true; // published with the probe keys
    mutable std::atomic<bool> FProbeKeysReady{false};
    mutable std::atomic<std::uint32_t> FSearchesSinceChange{0};
};

} // namespace Pml

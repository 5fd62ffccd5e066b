#include <Pml/SortList.h>

#include "SortListBisect.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace Pml {

namespace {

using SortListDetail::BigEndian;
using SortListDetail::LoadBigEndian;

// The eight bytes of S from Offset on, zero-padded.
std::uint64_t PaddedWord(std::string_view S, std::size_t Offset)
{
    char bytes[8] = {};
    if (Offset < S.size())
        S.copy(bytes, sizeof bytes, Offset);
    return LoadBigEndian(bytes);
}

// Length of the common prefix of A and B.
std::size_t CommonPrefix(std::string_view A, std::string_view B)
{
    const std::size_t length = std::min(A.size(), B.size());
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, A.data() + i, 8);
        std::memcpy(&b, B.data() + i, 8);
        if (a != b)
            return i + static_cast<std::size_t>(std::countl_zero(BigEndian(a) ^ BigEndian(b))) / 8;
    }
    while (i < length && A[i] == B[i])
        ++i;
    return i;
}

// The bisection over the probe keys takes a fixed shape, so that the items
// enclosing every key reaching a given probe are known in advance. Count
// items are split at position Count - Width - 1 into two overlapping runs
// of Width = 2^k - 1 items each (only when Count is not itself such a
// width), and each run is halved exactly: its middle item, then the middle
// of the half that remains, and so on.
inline std::size_t RunWidth(std::size_t Count)
{
    return std::bit_floor(Count + 1) - 1;
}

} // namespace

// ------------------------------------------------------------------ search

bool TSortList::SortFind(std::string_view S, int& Index) const
{
    if (!FProbeKeysReady.load(std::memory_order_acquire) || S.size() > MaxCopiedKey) [[unlikely]] {
        NoteSearchWithoutProbeKeys();
        return SearchItems(S, Index);
    }
    char key[MaxCopiedKey + KeyPadding];
    if (!S.empty())
        std::memcpy(key, S.data(), S.size());
    std::memset(key + S.size(), 0, KeyPadding);
    return SortFindPadded(key, S.size(), Index);
}

bool TSortList::SortFindPadded(const char* Key, std::size_t Length, int& Index,
                               const rtl::TStringList* SlotTexts) const
{
    if (!FProbeKeysReady.load(std::memory_order_acquire)) [[unlikely]] {
        NoteSearchWithoutProbeKeys();
        return SearchItems(std::string_view(Key, Length), Index);
    }
    const TBisection bisection = Bisect(Key, Length, SlotTexts);
    return Answer(bisection.Position, bisection.Found, Index);
}

bool TSortList::Answer(std::size_t Position, bool Found, int& Index) const
{
    const auto count = static_cast<std::size_t>(TStringList::Count());
    if (count == 0) {
        Index = 0;
    } else if (Index == -1) {
        Index = static_cast<int>(Position);
    } else {
        // Object mode: the slot of the equal item, or on a miss of a
        // neighbour of S.
        Index = SlotAt(Position < count ? Position : Position - 1);
    }
    return Found;
}

bool TSortList::SearchItems(std::string_view S, int& Index) const
{
    const int count = TStringList::Count();
    if (count == 0)
        return Answer(0, false, Index);
    const TItem* items = Items();
    const std::uint64_t key = BigEndian(HeadOf(S));
    auto itemLess = [&](const TItem& Item) {
        const std::uint64_t head = BigEndian(Item.Head);
        if (head != key) [[likely]]
            return head < key;
        return View(Item).compare(S) < 0; // unsigned bytes, a proper prefix first
    };

    // Bisection for the lower bound, the first item not less than S, on the
    // items' eight-byte heads. It makes ceil(log2(Count)) + 1 comparisons.
    const TItem* base = items;
    std::size_t n = static_cast<std::size_t>(count);
    while (n > 1) {
        const std::size_t half = n / 2;
        base += itemLess(base[half]) ? half : 0;
        n -= half;
    }
    const std::size_t position = static_cast<std::size_t>(base - items) + (itemLess(*base) ? 1 : 0);
    const bool found = position < static_cast<std::size_t>(count) && BigEndian(items[position].Head) == key &&
                       View(items[position]) == S;
    return Answer(position, found, Index);
}

// ------------------------------------------------------------- probe keys

void TSortList::NoteSearchWithoutProbeKeys() const
{
    // Building the keys reads every text once, as much as a few dozen
    // searches without them cost: a list that keeps changing between
    // searches never pays for keys it would drop again at once. Exactly
    // one search reaches the threshold, so one builds.
    const std::uint32_t threshold = static_cast<std::uint32_t>(Count() / 64 + 16);
    if (FSearchesSinceChange.fetch_add(1, std::memory_order_relaxed) + 1 == threshold)
        BuildProbeKeys();
}

void TSortList::BuildProbeKeys() const
{
    const std::size_t count = static_cast<std::size_t>(Count());
    if (FProbeKeys.capacity() < count)
        return; // room is made by the changes, never here
    FProbeKeys.resize(count);
    const TItem* items = Items();
    TProbeKey* keys = FProbeKeys.data();
    // Neighbour prefixes (position i: items i - 1 and i, kept in Length for
    // now), which also show that the list is in order: the offsets are only
    // sound for an ordered list.
    for (std::size_t i = 1; i < count; ++i) {
        const std::string_view previous = View(items[i - 1]);
        const std::string_view current = View(items[i]);
        const std::size_t prefix = CommonPrefix(previous, current);
        const bool descending = prefix < previous.size() &&
                                (prefix == current.size() || static_cast<unsigned char>(previous[prefix]) >
                                                                 static_cast<unsigned char>(current[prefix]));
        if (descending) {
            FProbeKeys.clear();
            return;
        }
        keys[i].Length = static_cast<std::uint32_t>(prefix);
    }
    // Gives the probes of the run of Width items from Low on the common
    // prefix of the items that enclose it, Low - 1 and Low + Width, as their
    // Offset (the smaller one where the two runs overlap). That prefix is the
    // smallest neighbour prefix from Low to Low + Width: the smaller of the
    // two halves', returned for the caller's. Positions 0 and Count have no
    // neighbour and count as 0, as does the side of a run without an
    // enclosing item.
    auto assignOffsets = [&](auto& self, std::size_t Low, std::size_t Width) -> std::uint32_t {
        if (Width == 0)
            return Low == 0 || Low >= count ? 0 : keys[Low].Length;
        const std::size_t half = (Width + 1) / 2;
        const std::size_t middle = Low + half - 1;
        const std::uint32_t prefix = std::min(self(self, Low, half - 1), self(self, Low + half, half - 1));
        keys[middle].Offset = std::min(keys[middle].Offset, prefix);
        return prefix;
    };
    for (std::size_t i = 0; i < count; ++i)
        keys[i].Offset = std::numeric_limits<std::uint32_t>::max();
    const std::size_t width = RunWidth(count);
    FProbeSplit = NoSplit;
    FProbeLevels = std::countr_one(width);
    if (width != count) {
        FProbeSplit = count - width - 1;
        keys[FProbeSplit].Offset = 0;
        assignOffsets(assignOffsets, count - width, width);
    }
    assignOffsets(assignOffsets, 0, width);
    bool holdsZeroBytes = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view text = View(items[i]);
        holdsZeroBytes = holdsZeroBytes || text.find('\0') != std::string_view::npos;
        const std::size_t offset = keys[i].Offset;
        keys[i].Word = PaddedWord(text, offset);
        keys[i].Next = PaddedWord(text, offset + 8);
        keys[i].Length = static_cast<std::uint32_t>(text.size());
    }
    FHoldsZeroBytes = holdsZeroBytes;
    FProbeKeysReady.store(true, std::memory_order_release);
}

void TSortList::RetireProbeKeys(std::size_t Items)
{
    FProbeKeysReady.store(false, std::memory_order_relaxed);
    FSearchesSinceChange.store(0, std::memory_order_relaxed);
    FProbeKeys.clear();
    // An eighth more than needed: a list filled one item at a time makes
    // room again only after growing by that much, while the keys it never
    // uses stay small beside the items (the vector is empty, so making room
    // copies nothing).
    if (FProbeKeys.capacity() < Items)
        FProbeKeys.reserve(Items + Items / 8 + 16);
}

// ----------------------------------------------------------------- changes

void TSortList::Put(int Index, std::string_view S)
{
    RetireProbeKeys(static_cast<std::size_t>(Count()));
    TStringList::Put(Index, S);
}

void TSortList::InsertObject(int Index, std::string_view S, rtl::TObject* AObject)
{
    RetireProbeKeys(static_cast<std::size_t>(Count()) + 1);
    TStringList::InsertObject(Index, S, AObject);
}

void TSortList::Delete(int Index)
{
    RetireProbeKeys(0);
    TStringList::Delete(Index);
}

void TSortList::Clear()
{
    RetireProbeKeys(0);
    TStringList::Clear();
}

void TSortList::SortInsert(std::string_view S, rtl::TObject* AObject)
{
    int index = -1;
    if (SortFind(S, index))
        PutObject(index, AObject);
    else
        InsertObject(index, S, AObject);
}

} // namespace Pml

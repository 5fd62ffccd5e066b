#include <Pml/SortList.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace Pml {

namespace {

// Heads and probe words are read from memory in byte order; as big-endian
// integers they compare like the bytes they hold, unsigned, and a
// zero-padded shorter string never compares greater than a longer one that
// begins with it. So unequal words decide a comparison alone; equal words
// leave it to the rest of the texts.
inline std::uint64_t BigEndian(std::uint64_t Word)
{
    if constexpr (std::endian::native == std::endian::little)
        return __builtin_bswap64(Word);
    else
        return Word;
}

template <class TWord>
inline TWord LoadBigEndian(const char* Bytes)
{
    TWord word;
    std::memcpy(&word, Bytes, sizeof word);
    return BigEndian(word);
}

// Sets B to A when Left < Right, by a conditional move (compilers turn the
// plain expression into a branch here, which the processor would mispredict
// on every other probe), and returns whether Left == Right.
template <class T>
inline bool MoveIfBelow(const std::uint64_t& Left, std::uint64_t Right, T* A, T*& B)
{
#if defined(__x86_64__)
    bool equal;
    asm("cmpq %[right], %[left]\n\tcmovb %[a], %[b]"
        : [b] "+r"(B), "=@ccz"(equal)
        : [left] "m"(Left), [right] "r"(Right), [a] "r"(A));
    return equal;
#else
    if (Left < Right)
        B = A;
    return Left == Right;
#endif
}

// The bytes of S from Offset on, zero-padded to the size of TWord.
template <class TWord>
TWord PaddedWord(std::string_view S, std::size_t Offset)
{
    char bytes[sizeof(TWord)] = {};
    if (Offset < S.size())
        S.copy(bytes, sizeof bytes, Offset);
    return LoadBigEndian<TWord>(bytes);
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
    char key[MaxCopiedKey + 16];
    if (!S.empty())
        std::memcpy(key, S.data(), S.size());
    std::memset(key + S.size(), 0, 16);
    return SortFindPadded(key, S.size(), Index);
}

bool TSortList::SortFindPadded(const char* Key, std::size_t Length, int& Index,
                               const rtl::TStringList* SlotTexts) const
{
    if (!FProbeKeysReady.load(std::memory_order_acquire)) [[unlikely]] {
        NoteSearchWithoutProbeKeys();
        return SearchItems(std::string_view(Key, Length), Index);
    }
    const TProbeKey* const keys = FProbeKeys.data();
    bool found = false;
    // Every probe reads sixteen bytes of the key at its offset, which never
    // lies beyond the key's end: the key shares that many bytes with the
    // items that enclose it.
    //
    // Moves Low up by Step when the item Step - 1 above it is less than
    // the key. Unequal words decide with a conditional move, not a branch:
    // the outcome is a coin toss the processor cannot predict. Equal words
    // (the item and the key agree on eight more bytes, or end there) go on
    // to the next eight bytes, then to the lengths, and only when both go
    // on beyond those sixteen bytes to the texts, out of line. (Equal words
    // leave Low where it was, which keeps the common path to seven
    // instructions.)
    const TProbeKey* low = keys;
    auto halve = [&](std::size_t Step) {
        const std::uint64_t word = LoadBigEndian<std::uint64_t>(Key + low[Step - 1].Offset);
        if (MoveIfBelow(low[Step - 1].Word, word, low + Step, low)) [[unlikely]] {
            const TProbeKey* const probe = low + (Step - 1);
            const std::uint64_t next = LoadBigEndian<std::uint64_t>(Key + probe->Offset + 8);
            if (MoveIfBelow(probe->Next, next, low + Step, low)) [[unlikely]] {
                // Sixteen bytes agree. When either ends there it is a prefix
                // of the other (the padding of the shorter one matched
                // zeros), so the lengths decide.
                const std::size_t agreed = std::size_t{probe->Offset} + 16;
                const std::size_t itemLength = probe->Length;
                if (itemLength <= agreed || Length <= agreed) {
                    found |= itemLength == Length;
                    if (itemLength < Length)
                        low += Step;
                } else if (LessAfterWords(*probe, Key, Length, found, SlotTexts)) {
                    low += Step;
                }
            }
        }
    };
    // The first probe splits the list into two runs of 2^Levels - 1 items;
    // then straight-line probes with constant steps, entered at the first
    // one the runs need.
    const std::size_t split = FProbeSplit;
    if (split < FProbeKeys.size()) {
        low += split;
        halve(1);
        if (low != keys + split + 1)
            low = keys;
    }
    switch (FProbeLevels) {
#define PML_HALVE(Level)                                                                                              \
    case Level + 1:                                                                                                    \
        halve(std::size_t{1} << Level);                                                                                \
        [[fallthrough]];
        PML_HALVE(30) PML_HALVE(29) PML_HALVE(28) PML_HALVE(27) PML_HALVE(26) PML_HALVE(25) PML_HALVE(24)
        PML_HALVE(23) PML_HALVE(22) PML_HALVE(21) PML_HALVE(20) PML_HALVE(19) PML_HALVE(18) PML_HALVE(17)
        PML_HALVE(16) PML_HALVE(15) PML_HALVE(14) PML_HALVE(13) PML_HALVE(12) PML_HALVE(11) PML_HALVE(10)
        PML_HALVE(9) PML_HALVE(8) PML_HALVE(7) PML_HALVE(6) PML_HALVE(5) PML_HALVE(4) PML_HALVE(3)
        PML_HALVE(2) PML_HALVE(1) PML_HALVE(0)
#undef PML_HALVE
    default:
        break;
    }
    // The lower bound, when it is an item, was probed and not less than the
    // key: Found tells whether it equals the key.
    return Answer(static_cast<std::size_t>(low - keys), found, Index);
}

bool TSortList::LessAfterWords(const TProbeKey& Probe, const char* Key, std::size_t KeyLength, bool& Found,
                               const rtl::TStringList* SlotTexts) const
{
    const std::size_t position = static_cast<std::size_t>(&Probe - FProbeKeys.data());
    const std::size_t agreed = std::size_t{Probe.Offset} + 16;
    const std::size_t length = Probe.Length;
    if (SlotTexts != nullptr && length == KeyLength) {
        // Most likely the hit: its slot's text is fetched while the item's
        // own text comes in to be compared.
        rtl::TObject* const* objects = ObjectSlots();
        if (objects != nullptr)
            SlotTexts->PrefetchText(static_cast<int>(rtl::ObjectToInt(objects[position])));
    }
    // Both are longer, so the bytes up to Agreed are equal and the item's
    // text is on the heap. Eight bytes at a time up to the shorter length,
    // the last eight ending there.
    const char* text = reinterpret_cast<const THeapText*>(Items()[position].Rep)->Text;
    const std::size_t common = std::min(length, KeyLength);
    std::size_t i = agreed;
    for (;; i += 8) {
        if (i + 8 > common)
            i = common - 8; // overlaps bytes known to be equal
        const std::uint64_t itemWord = LoadBigEndian<std::uint64_t>(text + i);
        const std::uint64_t keyWord = LoadBigEndian<std::uint64_t>(Key + i);
        if (itemWord != keyWord)
            return itemWord < keyWord;
        if (i + 8 == common)
            break;
    }
    Found |= length == KeyLength;
    return length < KeyLength;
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
        const std::size_t probe = Position < count ? Position : Position - 1;
        rtl::TObject* const* objects = ObjectSlots();
        Index = objects == nullptr ? 0 : static_cast<int>(rtl::ObjectToInt(objects[probe]));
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
    FProbeSplit = count;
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
        keys[i].Word = PaddedWord<std::uint64_t>(text, offset);
        keys[i].Next = PaddedWord<std::uint64_t>(text, offset + 8);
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
    if (FProbeKeys.capacity() < Items)
        FProbeKeys.reserve(Items + Items / 4 + 16);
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

// The bisection of TSortList over its probe keys, inline: SortFindPadded
// runs it, and so does the string-load interception on every load, where a
// call and the answer for both modes cost about 35 instructions of 430.
#pragma once

#include <Pml/SortList.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

namespace Pml {

namespace SortListDetail {

// Words read from memory in byte order; as big-endian integers they compare
// like the bytes they hold, unsigned, and a zero-padded shorter string never
// compares greater than a longer one that begins with it. So unequal words
// decide a comparison alone; equal words leave it to the rest of the texts.
inline std::uint64_t BigEndian(std::uint64_t Word)
{
    if constexpr (std::endian::native == std::endian::little)
        return __builtin_bswap64(Word);
    else
        return Word;
}

inline std::uint64_t LoadBigEndian(const char* Bytes)
{
    std::uint64_t word;
    std::memcpy(&word, Bytes, sizeof word);
    return BigEndian(word);
}

} // namespace SortListDetail

[[gnu::always_inline]] inline bool TSortList::LessAfterWords(const TProbeKey& Probe, const char* Key,
                                                             std::size_t KeyLength, bool& Found,
                                                             const rtl::TStringList* SlotTexts) const
{
    const std::size_t position = static_cast<std::size_t>(&Probe - FProbeKeys.data());
    const std::size_t agreed = std::size_t{Probe.Offset} + KeyPadding;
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
    // Words are only turned into numbers at the first difference.
    std::uint64_t itemWord;
    std::uint64_t keyWord;
    std::size_t i = agreed;
    for (; i + 8 < common; i += 8) {
        std::memcpy(&itemWord, text + i, 8);
        std::memcpy(&keyWord, Key + i, 8);
        if (itemWord != keyWord)
            return SortListDetail::BigEndian(itemWord) < SortListDetail::BigEndian(keyWord);
    }
    i = common - 8; // may overlap bytes known to be equal
    std::memcpy(&itemWord, text + i, 8);
    std::memcpy(&keyWord, Key + i, 8);
    if (itemWord != keyWord)
        return SortListDetail::BigEndian(itemWord) < SortListDetail::BigEndian(keyWord);
    Found |= length == KeyLength;
    return length < KeyLength;
}

// Whether the item of Probe is less than the key when they agree on the
// eight bytes of the word: the next eight bytes decide, then the lengths,
// and only when both go on beyond those the texts.
[[gnu::always_inline]] inline bool TSortList::LessAfterEqualWords(const TProbeKey& Probe, const char* Key,
                                                                  std::size_t Length, bool& Found,
                                                                  const rtl::TStringList* SlotTexts) const
{
    const std::uint64_t next = SortListDetail::LoadBigEndian(Key + Probe.Offset + 8);
    if (Probe.Next != next)
        return Probe.Next < next;
    // KeyPadding bytes agree. When either ends there it is a prefix of the
    // other (the padding of the shorter one matched zeros), so the lengths
    // decide.
    const std::size_t agreed = std::size_t{Probe.Offset} + KeyPadding;
    const std::size_t itemLength = Probe.Length;
    if (itemLength <= agreed || Length <= agreed) {
        Found |= itemLength == Length;
        return itemLength < Length;
    }
    return LessAfterWords(Probe, Key, Length, Found, SlotTexts);
}

// Whether the item of Probe is less than the key; sets Found when they are
// equal.
[[gnu::always_inline]] inline bool TSortList::ItemLess(const TProbeKey& Probe, const char* Key, std::size_t Length,
                                                       bool& Found, const rtl::TStringList* SlotTexts) const
{
    const std::uint64_t word = SortListDetail::LoadBigEndian(Key + Probe.Offset);
    if (Probe.Word == word) [[unlikely]]
        return LessAfterEqualWords(Probe, Key, Length, Found, SlotTexts);
    return Probe.Word < word;
}

// One probe of the bisection's straight-line ladder: moves Low up by Step
// when the item Step - 1 above it is less than the key.
template <std::size_t Step>
[[gnu::always_inline]] inline void TSortList::HalveBy(const TProbeKey*& Low, const char* Key, std::size_t Length,
                                                      bool& Found, const rtl::TStringList* SlotTexts) const
{
// PML_PORTABLE_PROBES takes the C++ path on x86-64 too, for its tests.
#if defined(__x86_64__) && !defined(PML_PORTABLE_PROBES)
    if constexpr (Step * sizeof(TProbeKey) < (std::size_t{1} << 30)) {
        // Unequal words decide with a conditional move, not a branch: the
        // outcome is a coin toss the processor cannot predict. The six
        // instructions are written out, since compilers spend a copy of Low
        // or two on each probe otherwise. Low itself is only read, so that
        // equal words still find it as it was.
        std::uint64_t word;
        const TProbeKey* moved;
        bool equal;
        asm("movl %c[offset](%[low]), %k[word]\n\t"
            "movq (%[key],%[word]), %[word]\n\t"
            "bswapq %[word]\n\t"
            "leaq %c[step](%[low]), %[moved]\n\t"
            "cmpq %[word], %c[item](%[low])\n\t"
            "cmovaeq %[low], %[moved]"
            : [word] "=&r"(word), [moved] "=&r"(moved), "=@ccz"(equal)
            : [low] "r"(Low), [key] "r"(Key),
              [offset] "i"((Step - 1) * sizeof(TProbeKey) + offsetof(TProbeKey, Offset)),
              [item] "i"((Step - 1) * sizeof(TProbeKey) + offsetof(TProbeKey, Word)),
              [step] "i"(Step * sizeof(TProbeKey))
            : "memory");
        if (equal) [[unlikely]] {
            if (LessAfterEqualWords(Low[Step - 1], Key, Length, Found, SlotTexts))
                Low += Step;
        } else {
            Low = moved;
        }
        return;
    }
#endif
    if (ItemLess(Low[Step - 1], Key, Length, Found, SlotTexts))
        Low += Step;
}

[[gnu::always_inline]] inline TSortList::TBisection TSortList::Bisect(const char* Key, std::size_t Length,
                                                                      const rtl::TStringList* SlotTexts) const
{
    // Every probe reads up to KeyPadding bytes of the key at its offset,
    // which never lies beyond the key's end: the key shares that many bytes
    // with the items that enclose it.
    const TProbeKey* const keys = FProbeKeys.data();
    const TProbeKey* low = keys;
    bool found = false;
    // The first probe splits the list into two runs of 2^Levels - 1 items;
    // then probes with halving steps, down to 1.
    const std::size_t split = FProbeSplit;
    if (split != NoSplit) {
        // Below the split item the left run begins at the first item, above
        // it the right run right after the split item.
        low = ItemLess(keys[split], Key, Length, found, SlotTexts) ? keys + split + 1 : keys;
    }
    // Then straight-line probes with constant steps, entered at the first
    // one the runs need.
    switch (FProbeLevels) {
#define PML_HALVE(Level)                                                                                              \
    case Level + 1:                                                                                                    \
        HalveBy<std::size_t{1} << Level>(low, Key, Length, found, SlotTexts);                                         \
        [[fallthrough]];
        PML_HALVE(30) PML_HALVE(29) PML_HALVE(28) PML_HALVE(27) PML_HALVE(26) PML_HALVE(25) PML_HALVE(24)
        PML_HALVE(23) PML_HALVE(22) PML_HALVE(21) PML_HALVE(20) PML_HALVE(19) PML_HALVE(18) PML_HALVE(17)
        PML_HALVE(16) PML_HALVE(15) PML_HALVE(14) PML_HALVE(13) PML_HALVE(12) PML_HALVE(11) PML_HALVE(10)
        PML_HALVE(9) PML_HALVE(8) PML_HALVE(7) PML_HALVE(6) PML_HALVE(5) PML_HALVE(4) PML_HALVE(3)
        PML_HALVE(2) PML_HALVE(1) PML_HALVE(0)
#undef PML_HALVE
    case 0:
        break;
    default:
        // Levels counts the bits of an int's worth of items.
        __builtin_unreachable();
    }
    // The lower bound, when it is an item, was probed and not less than the
    // key: Found tells whether it equals the key.
    return {static_cast<std::size_t>(low - keys), found};
}

[[gnu::always_inline]] inline bool TSortList::FindSlotPadded(const char* Key, std::size_t Length, int& Slot,
                                                             const rtl::TStringList* SlotTexts) const
{
    if (!FProbeKeysReady.load(std::memory_order_acquire)) [[unlikely]]
        return SortFindPadded(Key, Length, Slot, SlotTexts);
    const TBisection bisection = Bisect(Key, Length, SlotTexts);
    if (!bisection.Found)
        return false;
    Slot = SlotAt(bisection.Position);
    return true;
}

} // namespace Pml

#include <Pml/SortList.h>

#include <bit>
#include <cstdint>

namespace Pml {

namespace {

// Heads are stored in memory order; as big-endian integers they compare like
// the bytes they hold, unsigned, and a zero-padded shorter string never
// compares greater than a longer one that begins with it. So unequal heads
// decide a comparison alone; equal heads leave it to the rest of the texts.
inline std::uint64_t OrderedHead(std::uint64_t Head)
{
    if constexpr (std::endian::native == std::endian::little)
        return __builtin_bswap64(Head);
    else
        return Head;
}

} // namespace

bool TSortList::SortFind(std::string_view S, int& Index) const
{
    const int count = Count();
    if (count == 0) {
        Index = 0;
        return false;
    }
    const TItem* items = Items();
    const std::uint64_t key = OrderedHead(HeadOf(S));
    auto itemLess = [&](const TItem& Item) {
        const std::uint64_t head = OrderedHead(Item.Head);
        if (head != key) [[likely]]
            return head < key;
        return View(Item).compare(S) < 0; // unsigned bytes, a proper prefix first
    };

    // Bisection for the lower bound, the first item not less than S. Each
    // step halves the range without a branch on the comparison's outcome (a
    // conditional move), because that outcome is a coin toss the processor
    // cannot predict. It makes ceil(log2(Count)) + 1 comparisons, most of
    // them on the eight-byte heads alone.
    const TItem* base = items;
    std::size_t n = static_cast<std::size_t>(count);
    while (n > 1) {
        const std::size_t half = n / 2;
        base += itemLess(base[half]) ? half : 0;
        n -= half;
    }
    const std::size_t position = static_cast<std::size_t>(base - items) + (itemLess(*base) ? 1 : 0);
    const bool found = position < static_cast<std::size_t>(count) &&
                       OrderedHead(items[position].Head) == key && View(items[position]) == S;

    if (Index == -1) {
        Index = static_cast<int>(position);
    } else {
        // Object mode: the slot of the equal item, or on a miss of a
        // neighbour of S.
        const std::size_t probe = position < static_cast<std::size_t>(count) ? position : position - 1;
        rtl::TObject* const* objects = ObjectSlots();
        Index = objects == nullptr ? 0 : static_cast<int>(rtl::ObjectToInt(objects[probe]));
    }
    return found;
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

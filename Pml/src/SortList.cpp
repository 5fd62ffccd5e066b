#include <Pml/SortList.h>

#include <bit>
#include <cstdint>

namespace Pml {

namespace {

// Heads are stored in memory order; as big-endian integers they compare like
// the bytes they hold, unsigned, and a zero-padded shorter string never
// compares greater than a longer one that begins with it.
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
    const TItem* items = Items();
    const bool positionMode = Index == -1;
    const std::uint64_t key = OrderedHead(HeadOf(S));
    int L = 0;
    int H = Count() - 1;
    int I = 0;
    bool result = false;
    while (L <= H) {
        I = (L + H) >> 1;
        const std::uint64_t head = OrderedHead(items[I].Head);
        int order;
        if (key != head)
            order = key < head ? -1 : 1;
        else
            order = S.compare(View(items[I])); // unsigned bytes, shorter first
        if (order < 0) {
            H = I - 1;
        } else if (order == 0) {
            result = true;
            break;
        } else {
            L = I + 1;
            if (L > H && positionMode)
                ++I;
        }
    }
    if (positionMode || Count() == 0)
        Index = I;
    else
        Index = static_cast<int>(rtl::ObjectToInt(items[I].Object));
    return result;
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

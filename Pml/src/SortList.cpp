#include <Pml/SortList.h>

namespace Pml {

bool TSortList::SortFind(std::string_view S, int& Index) const
{
    const bool positionMode = Index == -1;
    int low = 0;
    int high = Count() - 1;
    int i = 0;
    bool found = false;
    while (low <= high) {
        i = low + (high - low) / 2;
        // string_view compares bytes as unsigned values, a proper prefix
        // first.
        const int order = S.compare(StringView(i));
        if (order < 0) {
            high = i - 1;
        } else if (order == 0) {
            found = true;
            break;
        } else {
            low = i + 1;
            // The loop ends here: the lower bound is the next item.
            if (low > high && positionMode)
                ++i;
        }
    }
    if (positionMode || Count() == 0)
        Index = i;
    else
        Index = static_cast<int>(rtl::ObjectToInt(ObjectAt(i)));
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

// TSortList: a string list that its callers keep in ordinal order (bytes
// compared as unsigned values, a proper prefix first), searched by
// bisection. The list's own sorting is never used; a list stays ordered as
// long as every string enters it through SortInsert, through InsertObject at
// the position SortFind returned, or in an order that is already sorted.
//
// The translator's lookups of loaded texts do not bisect: they go through
// its hash index (LookupIndex.h), which answers as SortFind does.
#pragma once

#include <Pml/Visibility.h>

#include <rtl/StringList.h>

#include <string_view>

namespace Pml {

class PML_HIDDEN TSortList : public rtl::TStringList {
public:
    std::string ClassName() const override { return "TSortList"; }

    // Bisection for S. Returns True when an item equal to S exists.
    // Position mode (Index == -1 on entry): Index becomes the position of
    // the equal item, or on a miss the position of the first item greater
    // than S (Count when none): the place to insert S.
    // Object mode (any other Index on entry): Index becomes the object slot,
    // read as an integer, of the last item compared: the equal item's on a
    // hit, a neighbour's of S on a miss (which then means nothing). An empty
    // list gives 0 in both modes. At most log2(Count) + 1 probes; on a list
    // out of order it may miss a string that is present.
    bool SortFind(std::string_view S, int& Index) const;

    // Inserts S with AObject at its ordered place, or, when S is present,
    // only replaces that item's object.
    void SortInsert(std::string_view S, rtl::TObject* AObject);
};

} // namespace Pml

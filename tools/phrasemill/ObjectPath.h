// Where an object stands in a form's tree: the child indexes from the root
// down to it.
#pragma once

#include <rtl/FormTree.h>

#include <cstddef>
#include <vector>

namespace phrasemill {

// Empty for the root.
using TObjectPath = std::vector<std::size_t>;

// The object at Path below Root (rtl::TFormObject, const or not). Throws
// std::out_of_range for a path that leads nowhere.
template <class TObject>
TObject& ObjectAt(TObject& Root, const TObjectPath& Path)
{
    TObject* object = &Root;
    for (const std::size_t index : Path)
        object = &object->Children.at(index);
    return *object;
}

} // namespace phrasemill

// Objects of the preloaded library on the C heap: no C++ library at run
// time (operator new would bring it into every process). Never freed: what
// the tables hand out lives as long as the process.
#pragma once

#include <cstdlib>
#include <new>

namespace pmlrun {

// Count value-initialised objects of T; null when memory runs out.
template <class T>
T* Allocate(std::size_t Count = 1)
{
    void* memory = std::calloc(Count, sizeof(T));
    if (memory == nullptr)
        return nullptr;
    T* objects = static_cast<T*>(memory);
    for (std::size_t i = 0; i < Count; ++i)
        new (objects + i) T();
    return objects;
}

} // namespace pmlrun

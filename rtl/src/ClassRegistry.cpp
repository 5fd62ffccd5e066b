#include <rtl/ClassRegistry.h>

#include <rtl/Streams.h>
#include <rtl/TypInfo.h>

#include "Identifiers.h"

#include <algorithm>
#include <vector>

namespace rtl {

namespace {

// Registered descriptions, the most recent last. Modules register at load
// time, possibly before this unit's own statics exist, so the list is built
// on first use.
std::vector<const TClassInfo*>& Registry() {
    static std::vector<const TClassInfo*> Classes;
    return Classes;
}

} // namespace

void RegisterClass(const TClassInfo& Info) {
    auto& classes = Registry();
    if (std::find(classes.begin(), classes.end(), &Info) == classes.end())
        classes.push_back(&Info);
}

void UnregisterClass(const TClassInfo& Info) {
    auto& classes = Registry();
    classes.erase(std::remove(classes.begin(), classes.end(), &Info), classes.end());
}

const TClassInfo* GetClass(std::string_view ClassName) {
    const auto& classes = Registry();
    for (auto it = classes.rbegin(); it != classes.rend(); ++it)
        if (SameText((*it)->ClassName(), ClassName))
            return *it;
    return nullptr;
}

const TClassInfo& FindClass(std::string_view ClassName) {
    if (const TClassInfo* info = GetClass(ClassName))
        return *info;
    throw EClassNotFound("Class " + std::string(ClassName) + " not found");
}

} // namespace rtl

/*
 * Keeps a process-wide list of class descriptions, each tagged with the module that registered it,
 * and resolves class names against that list without regard to case. Registering a description
 * that is already present does nothing, and unregistering drops every entry for it. GetClass
 * searches from the newest entry, prefers one from the requested module and otherwise falls back
 * to the newest match from any module. FindClass turns a failed lookup into an EClassNotFound.
 */
#include <rtl/ClassRegistry.h>

#include <rtl/Streams.h>
#include <rtl/TypInfo.h>

#include "classes/Identifiers.h"

#include <algorithm>
#include <vector>

namespace rtl {

namespace {

struct TRegisteredClass {
    const TClassInfo* Info;
    HINSTANCE Module;
};

// Registered descriptions, the most recent last. Modules register at load
// time, possibly before this unit's own statics exist, so the list is built
// on first use.
std::vector<TRegisteredClass>& Registry()
{
    static std::vector<TRegisteredClass> Classes;
    return Classes;
}

} // namespace

void RegisterClass(const TClassInfo& Info, HINSTANCE Module)
{
    auto& classes = Registry();
    const bool known =
        std::any_of(classes.begin(), classes.end(), [&](const TRegisteredClass& Entry) { return Entry.Info == &Info; });
    if (!known)
        classes.push_back({&Info, Module});
}

void UnregisterClass(const TClassInfo& Info)
{
    auto& classes = Registry();
    classes.erase(std::remove_if(classes.begin(), classes.end(),
                                 [&](const TRegisteredClass& Entry) { return Entry.Info == &Info; }),
                  classes.end());
}

const TClassInfo* GetClass(std::string_view ClassName, HINSTANCE Module)
{
    const auto& classes = Registry();
    const TClassInfo* latest = nullptr;
    // Searching from the newest entry decides ties: if module X registers TFoo and then module Y
    // does, a query for Y returns Y's, and a query for a third module also returns Y's.
    for (auto it = classes.rbegin(); it != classes.rend(); ++it) {
        if (!SameText(it->Info->ClassName(), ClassName))
            continue;
        if (it->Module == Module)
            return it->Info;
        if (latest == nullptr)
            latest = it->Info;
    }
    return latest;
}

std::vector<const TClassInfo*> GetRegisteredClasses()
{
    std::vector<const TClassInfo*> infos;
    for (const TRegisteredClass& entry : Registry())
        infos.push_back(entry.Info);
    return infos;
}

const TClassInfo& FindClass(std::string_view ClassName, HINSTANCE Module)
{
    if (const TClassInfo* info = GetClass(ClassName, Module))
        return *info;
    throw EClassNotFound("Class " + std::string(ClassName) + " not found");
}

} // namespace rtl

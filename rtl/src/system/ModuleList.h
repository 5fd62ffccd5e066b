// The walk of the list of registered modules, inline for the string loads.
#pragma once

#include <rtl/Modules.h>

namespace rtl {

// Loads from any thread look their module up here, so the walk writes
// nothing: a handful of modules is quickly walked.
inline TLibModule* FindModuleInList(HINSTANCE Instance)
{
    for (TLibModule* module = LibModuleList; module != nullptr; module = module->Next)
        if (module->Instance == Instance)
            return module;
    return nullptr;
}

} // namespace rtl

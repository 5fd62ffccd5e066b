#include <rtl/Modules.h>

#include "system/ModuleList.h"
#include "system/StringTableLookup.h"

namespace rtl {

TLibModule* LibModuleList = nullptr;

namespace {

bool IsRegistered(const TLibModule* Module)
{
    for (const TLibModule* module = LibModuleList; module != nullptr; module = module->Next)
        if (module == Module)
            return true;
    return false;
}

} // namespace

void RegisterModule(TLibModule* Module)
{
    // A second link of the same record would make the list a cycle.
    if (Module == nullptr || IsRegistered(Module))
        return;
    if (Module->ResInstance == nullptr)
        Module->ResInstance = Module->Instance;
    Module->Next = LibModuleList;
    LibModuleList = Module;
}

void UnregisterModule(TLibModule* Module)
{
    for (TLibModule** link = &LibModuleList; *link != nullptr; link = &(*link)->Next) {
        if (*link == Module) {
            ForgetWideTexts(Module->StringTable);
            *link = Module->Next;
            Module->Next = nullptr;
            return;
        }
    }
}

TLibModule* FindModule(HINSTANCE Instance)
{
    return FindModuleInList(Instance);
}

HINSTANCE FindResourceHInstance(HINSTANCE Instance)
{
    const TLibModule* module = FindModule(Instance);
    return module != nullptr ? module->ResInstance : Instance;
}

bool SetResourceHInstance(HINSTANCE Instance, HINSTANCE Resources)
{
    TLibModule* module = FindModule(Instance);
    if (module == nullptr)
        return false;
    module->ResInstance = Resources != nullptr ? Resources : Instance;
    return true;
}

} // namespace rtl

std::string LoadResString(const rtl::TResStringRec* ResStringRec)
{
    if (ResStringRec == nullptr)
        return std::string();
    if (ResStringRec->Identifier < 65536) {
        char buffer[4096];
        const int length =
            rtl::LoadTableString(rtl::FindResourceHInstance(*ResStringRec->Module),
                                 static_cast<rtl::UINT>(ResStringRec->Identifier), buffer, sizeof buffer);
        return std::string(buffer, static_cast<std::size_t>(length));
    }
    return std::string(reinterpret_cast<const char*>(ResStringRec->Identifier));
}

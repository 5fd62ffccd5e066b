#include <Pml/ImportSlots.h>

#include "LoadedModules.h"
#include "PeModule.h"

#include <rtl/Ascii.h>
#include <rtl/WinApi.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Pml {

// The build names the run time's DLL; LoadStringA is user32's.
const char* const RunTimeProvider = PML_RUN_TIME_DLL;
const char* const LoadStringProvider = "USER32.dll";

namespace {

// The loaded module whose image holds Address, or null; its reference count
// stays as it was.
HMODULE ModuleOf(const void* Address)
{
    HMODULE module = nullptr;
    const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    return ::GetModuleHandleExA(flags, static_cast<LPCSTR>(Address), &module) ? module : nullptr;
}

std::string ModulePath(HMODULE Module)
{
    char path[MAX_PATH * 4];
    const DWORD length = ::GetModuleFileNameA(Module, path, sizeof path);
    return length > 0 && length < sizeof path ? std::string(path, length) : "module " + AddressText(Module);
}

std::string NoImportMessage(const char* Symbol, const char* Provider, const std::string& Path,
                            std::vector<std::string> OtherLibraries)
{
    std::string message = std::string("no import of ") + Symbol + " in " + Path;
    if (!OtherLibraries.empty()) {
        std::sort(OtherLibraries.begin(), OtherLibraries.end());
        OtherLibraries.erase(std::unique(OtherLibraries.begin(), OtherLibraries.end()), OtherLibraries.end());
        message += std::string(" (its imports of ") + Symbol + " come from ";
        for (std::size_t i = 0; i < OtherLibraries.size(); ++i)
            message += (i == 0 ? "" : ", ") + OtherLibraries[i];
        message += std::string(", not from ") + Provider + ")";
    }
    return message;
}

} // namespace

std::string FindImportSlots(const void* ModuleAddress, const char* Symbol, const char* Provider, TImportSlots& Out)
{
    Out = TImportSlots{};
    if (Symbol == nullptr || *Symbol == '\0')
        return "no symbol name given";
    const HMODULE module = ModuleOf(ModuleAddress);
    if (module == nullptr)
        return "no loaded module contains address " + AddressText(ModuleAddress);
    Out.ModulePath = ModulePath(module);
    const std::string& path = Out.ModulePath;

    TPeModule image(module);
    std::vector<TPeImport> imports;
    if (std::string error = image.ReadImports(path, imports); !error.empty())
        return error;

    // The provider is loaded whenever the module's ordinary imports are
    // bound; a delay-loaded one may not be yet, and loading it here could
    // run inside the loader's lock.
    const HMODULE provider = ::GetModuleHandleA(Provider);
    void* definition = provider != nullptr ? reinterpret_cast<void*>(::GetProcAddress(provider, Symbol)) : nullptr;
    std::vector<std::string> otherLibraries;
    for (const TPeImport& import : imports) {
        const bool sameName = import.Name != nullptr && std::strcmp(import.Name, Symbol) == 0;
        if (!rtl::SameText(import.Library, Provider)) {
            if (sameName)
                otherLibraries.emplace_back(import.Library);
            continue;
        }
        if (import.Name == nullptr) {
            // Calls through an import by ordinal cannot be told by name. It
            // matters when the ordinal is the function's, or may be.
            const auto target =
                provider != nullptr
                    ? reinterpret_cast<void*>(::GetProcAddress(provider, MAKEINTRESOURCEA(import.Ordinal)))
                    : nullptr;
            if (target == nullptr || target == definition)
                Out.Warnings.push_back(path + " imports " + (target != nullptr ? "" : "what may be ") + Symbol +
                                       " from " + import.Library + " by ordinal " + std::to_string(import.Ordinal) +
                                       ": calls through that import are not intercepted");
            continue;
        }
        if (!sameName)
            continue;
        if (reinterpret_cast<std::uintptr_t>(import.Slot) % alignof(void*) != 0 ||
            !image.Contains(import.Slot, sizeof(void*)))
            return "import slot " + AddressText(import.Slot) + " of " + Symbol + " lies outside " + path +
                   "; nothing is written there";
        if (std::find(Out.Slots.begin(), Out.Slots.end(), import.Slot) == Out.Slots.end())
            Out.Slots.push_back(import.Slot);
    }
    if (Out.Slots.empty())
        return NoImportMessage(Symbol, Provider, path, otherLibraries);
    // Not the slots' values: a delay-loaded slot leads to a stub that binds
    // it on its first call and would overwrite the replacement.
    if (definition == nullptr) {
        Out.Slots.clear();
        return std::string("cannot resolve ") + Symbol + " for " + path + ": " + Provider +
               (provider == nullptr ? " is not loaded" : " does not export it");
    }
    Out.Resolved = definition;
    return {};
}

bool InLoadedModule(const void* Address, std::size_t Size)
{
    const HMODULE module = ModuleOf(Address);
    return module != nullptr && ModuleOf(static_cast<const char*>(Address) + Size - 1) == module;
}

std::string LoadedModulePath(const void* Address)
{
    const HMODULE module = ModuleOf(Address);
    return module != nullptr ? ModulePath(module) : "no loaded module";
}

} // namespace Pml

#include <Pml/ImportSlots.h>

#include "PeModule.h"

#include <rtl/Ascii.h>
#include <rtl/SysUtils.h>
#include <rtl/WinApi.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace Pml {

// The build names the run time's DLL; LoadStringA is user32's.
const char* const RunTimeProvider = PML_RUN_TIME_DLL;
const char* const LoadStringProvider = "USER32.dll";

namespace {

std::string AddressText(const void* Address)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", Address);
    return text;
}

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

std::mutex& SlotWriteMutex()
{
    static std::mutex mutex;
    return mutex;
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

std::string WriteImportSlot(void** Slot, void* Value)
{
    const HMODULE module = ModuleOf(Slot);
    if (module == nullptr)
        return "import slot " + AddressText(Slot) + " lies in no loaded module; nothing is written";
    // Named only when something fails: the way that succeeds allocates
    // nothing.
    const auto slotName = [&] { return "import slot " + AddressText(Slot) + " of " + ModulePath(module); };
    // The reason is taken before the slot's name is made, which calls the
    // system again.
    const auto failure = [&](const char* What, const char* After) {
        const std::string reason = rtl::SysErrorMessage(static_cast<int>(::GetLastError()));
        return What + slotName() + After + reason;
    };
    if (reinterpret_cast<std::uintptr_t>(Slot) % alignof(void*) != 0)
        return slotName() + " is not aligned; nothing is written";

    // Serialized, so that one writer cannot make a page read-only again while
    // another is still writing a slot on it.
    std::lock_guard<std::mutex> lock(SlotWriteMutex());
    DWORD previous = 0;
    if (!::VirtualProtect(Slot, sizeof(void*), PAGE_READWRITE, &previous))
        return failure("cannot make ", " writable: ");
    // Other threads may call through the slot meanwhile: they see the old or
    // the new value, never a torn one.
    std::atomic_ref<void*>(*Slot).store(Value, std::memory_order_release);
    if (previous != PAGE_READWRITE) {
        DWORD unused = 0;
        if (!::VirtualProtect(Slot, sizeof(void*), previous, &unused))
            return failure("cannot restore the protection of ", " after writing it: ");
    }
    return {};
}

} // namespace Pml

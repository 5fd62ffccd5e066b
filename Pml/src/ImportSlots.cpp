// The slot finder over the enumerator of each module format
// (ModuleImports.h), and the slot writer: the page is made writable with
// VirtualProtect, which the run time provides where the system does not.
#include <Pml/ImportSlots.h>

#include "ModuleImports.h"

#include <rtl/SysUtils.h>
#include <rtl/WinApi.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace Pml {

namespace {

std::mutex& SlotWriteMutex()
{
    static std::mutex mutex;
    return mutex;
}

// "no import of Symbol in Path", with what the module imports instead or
// what else explains it.
std::string NoImportText(const TModuleImports& Module, const char* Symbol, const char* Provider,
                         std::vector<std::string> OtherProviders)
{
    std::string text = std::string("no import of ") + Symbol + " in " + Module.Path();
    if (!OtherProviders.empty()) {
        std::sort(OtherProviders.begin(), OtherProviders.end());
        OtherProviders.erase(std::unique(OtherProviders.begin(), OtherProviders.end()), OtherProviders.end());
        text += std::string(" (its imports of ") + Symbol + " " + TModuleImports::ProvidersDiffer + " ";
        for (std::size_t i = 0; i < OtherProviders.size(); ++i)
            text += (i == 0 ? "" : ", ") + OtherProviders[i];
        return text + ", " + TModuleImports::ProviderInstead + " " + Provider + ")";
    }
    if (const std::string hint = Module.NoImportHint(Symbol); !hint.empty())
        text += " (" + hint + ")";
    return text;
}

} // namespace

std::string AddressText(const void* Address)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", Address);
    return text;
}

TSlotError FindImportSlots(const void* ModuleAddress, const char* Symbol, const char* Provider, TImportSlots& Out)
{
    Out = TImportSlots{};
    if (Symbol == nullptr || *Symbol == '\0')
        return {TSlotErrorCode::NoSymbolName, "no symbol name given"};
    TModuleImports module;
    TSlotError error = module.Open(ModuleAddress);
    Out.ModulePath = module.Path();
    if (error)
        return error;

    std::vector<const TModuleImport*> matched;
    std::vector<std::string> otherProviders;
    for (const TModuleImport& import : module.Imports()) {
        const bool fromProvider = TModuleImports::SameProvider(import.Provider, Provider);
        if (import.Name == nullptr) {
            if (fromProvider)
                if (std::string warning = module.OrdinalWarning(import, Symbol, Provider); !warning.empty())
                    Out.Warnings.push_back(std::move(warning));
            continue;
        }
        if (std::strcmp(import.Name, Symbol) != 0)
            continue;
        if (!fromProvider) {
            otherProviders.emplace_back(import.Provider);
            continue;
        }
        if (reinterpret_cast<std::uintptr_t>(import.Slot) % alignof(void*) != 0 ||
            !module.Contains(import.Slot, sizeof(void*)))
            return {TSlotErrorCode::SlotOutsideModule, "import slot " + AddressText(import.Slot) + " of " + Symbol +
                                                           " lies outside " + module.Path() +
                                                           "; nothing is written there"};
        // Some linkers let the PLT relocations overlap the others.
        if (std::none_of(matched.begin(), matched.end(),
                         [&](const TModuleImport* Other) { return Other->Slot == import.Slot; }))
            matched.push_back(&import);
    }
    if (matched.empty())
        return {TSlotErrorCode::NoImport, NoImportText(module, Symbol, Provider, std::move(otherProviders))};
    if (error = module.Resolve(Symbol, Provider, matched, Out); error) {
        Out.Resolved = nullptr;
        return error;
    }
    for (const TModuleImport* import : matched)
        Out.Slots.push_back(import->Slot);
    return {};
}

TSlotError WriteImportSlot(void** Slot, void* Value)
{
    if (!InLoadedModule(Slot, sizeof(void*)))
        return {TSlotErrorCode::SlotOutsideModule,
                "import slot " + AddressText(Slot) + " lies in no loaded module; nothing is written"};
    // Named only when something fails: the way that succeeds allocates
    // nothing.
    const auto slotName = [&] { return "import slot " + AddressText(Slot) + " of " + LoadedModulePath(Slot); };
    // The reason is taken before the slot's name is made, which calls the
    // system again.
    const auto failure = [&](const char* What, const char* After) {
        const std::string reason = rtl::SysErrorMessage(rtl::GetLastOSError());
        return TSlotError{TSlotErrorCode::CannotWrite, What + slotName() + After + reason};
    };
    if (reinterpret_cast<std::uintptr_t>(Slot) % alignof(void*) != 0)
        return {TSlotErrorCode::SlotOutsideModule, slotName() + " is not aligned; nothing is written"};

    // Serialized, so that one writer cannot make a page read-only again while
    // another is still writing a slot on it.
    std::lock_guard<std::mutex> lock(SlotWriteMutex());
    rtl::DWORD previous = 0;
    if (!VirtualProtect(Slot, sizeof(void*), PAGE_READWRITE, &previous))
        return failure("cannot make ", " writable: ");
    // Other threads may call through the slot meanwhile: they see the old or
    // the new value, never a torn one.
    std::atomic_ref<void*>(*Slot).store(Value, std::memory_order_release);
    if (previous != PAGE_READWRITE) {
        rtl::DWORD unused = 0;
        if (!VirtualProtect(Slot, sizeof(void*), previous, &unused))
            return failure("cannot restore the protection of ", " after writing it: ");
    }
    return {};
}

} // namespace Pml

// Writing an import slot, the same for every module format: the page is made
// writable with VirtualProtect, which the run time provides where the system
// does not.
#include <Pml/ImportSlots.h>

#include "LoadedModules.h"

#include <rtl/SysUtils.h>
#include <rtl/WinApi.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>

namespace Pml {

namespace {

std::mutex& SlotWriteMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

std::string AddressText(const void* Address)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", Address);
    return text;
}

std::string WriteImportSlot(void** Slot, void* Value)
{
    if (!InLoadedModule(Slot, sizeof(void*)))
        return "import slot " + AddressText(Slot) + " lies in no loaded module; nothing is written";
    // Named only when something fails: the way that succeeds allocates
    // nothing.
    const auto slotName = [&] { return "import slot " + AddressText(Slot) + " of " + LoadedModulePath(Slot); };
    // The reason is taken before the slot's name is made, which calls the
    // system again.
    const auto failure = [&](const char* What, const char* After) {
        const std::string reason = rtl::SysErrorMessage(rtl::GetLastOSError());
        return What + slotName() + After + reason;
    };
    if (reinterpret_cast<std::uintptr_t>(Slot) % alignof(void*) != 0)
        return slotName() + " is not aligned; nothing is written";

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

#include <rtl/Modules.h>

#include <rtl/Reclamation.h>

#include "system/ModuleList.h"
#include "system/StringTableLookup.h"

#include <cstdlib>
#include <mutex>

namespace rtl {

TLibModule* LibModuleList = nullptr;

// Plain data with constant initialisers: modules register from their static
// constructors, which may run before this library's own.
constinit std::atomic<const TModuleSnapshot*> PublishedModules{nullptr};
constinit std::atomic<std::uint64_t> ModulesGeneration{1};
RTL_STATIC_TLS constinit thread_local TModuleCache ThisThreadModules{};

namespace {

// Serialises the writers: registrations, unregistrations and changes of a
// resource module. Loads never take it. Made on first use and never
// destroyed, since modules register and unregister from their static
// constructors and destructors, in whatever order the system runs them.
std::mutex& ModulesMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

bool IsRegistered(const TLibModule* Module)
{
    for (const TLibModule* module = LibModuleList; module != nullptr; module = module->Next)
        if (module == Module)
            return true;
    return false;
}

// Replaces the published snapshot with one of LibModuleList as it is now;
// ModulesMutex() is held. Out of memory, nothing is published: loads then find
// no module at all, rather than one that may be gone, until the next change
// succeeds.
void PublishModules() noexcept
{
    std::size_t count = 0;
    for (const TLibModule* module = LibModuleList; module != nullptr; module = module->Next)
        ++count;
    const std::uint64_t generation = ModulesGeneration.load(std::memory_order_relaxed) + 1;
    TModuleSnapshot* snapshot = nullptr;
    if (count > 0) {
        snapshot =
            static_cast<TModuleSnapshot*>(std::malloc(sizeof(TModuleSnapshot) + (count - 1) * sizeof(TModuleEntry)));
        if (snapshot != nullptr) {
            snapshot->Generation = generation;
            snapshot->Count = 0;
            for (TLibModule* module = LibModuleList; module != nullptr; module = module->Next)
                snapshot->Entries[snapshot->Count++] = {module->Instance, module->ResInstance, module->StringTable,
                                                        module};
        }
    }
    const TModuleSnapshot* old = PublishedModules.exchange(snapshot, std::memory_order_seq_cst);
    ModulesGeneration.store(generation, std::memory_order_release);
    RetireMemory(const_cast<TModuleSnapshot*>(old));
}

} // namespace

const TModuleEntry* CacheModuleEntry(HINSTANCE Instance)
{
    const TReadSection section;
    const TModuleSnapshot* snapshot = PublishedModules.load(std::memory_order_seq_cst);
    if (snapshot == nullptr)
        return nullptr;
    const TModuleEntry* found = nullptr;
    for (std::size_t i = 0; i < snapshot->Count && found == nullptr; ++i)
        if (snapshot->Entries[i].Instance == Instance)
            found = &snapshot->Entries[i];
    if (found == nullptr)
        return nullptr;
    TModuleCache& cache = ThisThreadModules;
    if (cache.Generation != snapshot->Generation) {
        cache.Generation = snapshot->Generation;
        cache.Count = 0;
        cache.Next = 0;
    }
    TModuleEntry& slot = cache.Count < TModuleCache::Capacity ? cache.Entries[cache.Count++]
                                                              : cache.Entries[cache.Next++ % TModuleCache::Capacity];
    slot = *found;
    return &slot;
}

void RegisterModule(TLibModule* Module)
{
    if (Module == nullptr)
        return;
    const std::lock_guard<std::mutex> lock(ModulesMutex());
    // A second link of the same record would make the list a cycle.
    if (IsRegistered(Module))
        return;
    if (Module->ResInstance == nullptr)
        Module->ResInstance = Module->Instance;
    Module->Next = LibModuleList;
    LibModuleList = Module;
    PublishModules();
}

void UnregisterModule(TLibModule* Module)
{
    const std::lock_guard<std::mutex> lock(ModulesMutex());
    for (TLibModule** link = &LibModuleList; *link != nullptr; link = &(*link)->Next) {
        if (*link == Module) {
            ForgetWideTexts(Module->StringTable);
            *link = Module->Next;
            Module->Next = nullptr;
            PublishModules();
            return;
        }
    }
}

TLibModule* FindModule(HINSTANCE Instance)
{
    const TModuleEntry* entry = FindModuleEntry(Instance);
    return entry != nullptr ? entry->Record : nullptr;
}

HINSTANCE FindResourceHInstance(HINSTANCE Instance)
{
    const TModuleEntry* entry = FindModuleEntry(Instance);
    return entry != nullptr ? entry->ResInstance : Instance;
}

bool SetResourceHInstance(HINSTANCE Instance, HINSTANCE Resources)
{
    const std::lock_guard<std::mutex> lock(ModulesMutex());
    for (TLibModule* module = LibModuleList; module != nullptr; module = module->Next) {
        if (module->Instance == Instance) {
            module->ResInstance = Resources != nullptr ? Resources : Instance;
            PublishModules();
            return true;
        }
    }
    return false;
}

} // namespace rtl

std::string LoadResString(const rtl::TResStringRec* ResStringRec)
{
    if (ResStringRec == nullptr)
        return std::string();
    if (ResStringRec->Identifier < rtl::ResStringIdentifierLimit) {
        char buffer[rtl::ResStringBufferSize];
        const int length =
            rtl::LoadTableString(rtl::FindResourceHInstance(*ResStringRec->Module),
                                 static_cast<rtl::UINT>(ResStringRec->Identifier), buffer, sizeof buffer);
        return std::string(buffer, static_cast<std::size_t>(length));
    }
    return std::string(reinterpret_cast<const char*>(ResStringRec->Identifier));
}

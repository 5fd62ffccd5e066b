// The registered modules as string loads see them. Loads run on any thread
// while modules register and unregister on others, so they never walk
// LibModuleList or read a record: the writers publish an immutable snapshot
// of what loads need of each record (rtl/Reclamation.h frees the replaced
// ones), and each thread keeps the few entries it found lately, valid until
// the next change.
#pragma once

#include <rtl/Modules.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace rtl {

// What a load needs of one registered module, copied from its record when
// the snapshot is made.
struct TModuleEntry {
    HINSTANCE Instance;
    HINSTANCE ResInstance;
    const TStringTable* StringTable; // in the module's own data
    TLibModule* Record;              // handed out by FindModule, never read here
};

// One heap block, never changed once published: the registered modules,
// newest first.
struct TModuleSnapshot {
    std::uint64_t Generation;
    std::size_t Count;
    TModuleEntry Entries[1]; // Count of them
};

// The snapshot of the registered modules; null while none is registered.
extern RTL_MODULE_LOCAL constinit std::atomic<const TModuleSnapshot*> PublishedModules;
// The Generation of the newest snapshot, stored after the snapshot itself;
// it only grows, so an equal generation means an unchanged list.
extern RTL_MODULE_LOCAL constinit std::atomic<std::uint64_t> ModulesGeneration;

// The entries one thread found lately, copied out of the snapshot of
// Generation. Plain data of the thread's own: a load that finds its module
// here touches nothing that another thread writes.
struct TModuleCache {
    static constexpr unsigned Capacity = 4;
    std::uint64_t Generation; // 0 before the first lookup
    unsigned Count;
    unsigned Next; // the entry the next miss replaces once all are in use
    TModuleEntry Entries[Capacity];
};
// On ELF the cache is reached at a fixed offset from the thread pointer
// (initial-exec), not through __tls_get_addr, which a shared library's
// default model calls on every load: a third of a raw load's instructions.
// Its bytes come from the static TLS block, which the dynamic loader keeps
// spare for libraries opened later.
#if defined(__ELF__)
#define RTL_STATIC_TLS __attribute__((tls_model("initial-exec")))
#else
#define RTL_STATIC_TLS
#endif
extern RTL_MODULE_LOCAL RTL_STATIC_TLS constinit thread_local TModuleCache ThisThreadModules;

// Looks Instance up in the published snapshot inside a read section and
// keeps its entry in the thread's cache: the entry there, or null when
// Instance is not registered.
RTL_MODULE_LOCAL const TModuleEntry* CacheModuleEntry(HINSTANCE Instance);

// The entry of the newest registered record of Instance, or null; valid
// until the calling thread's next lookup. A handful of modules is quickly
// searched; the cache spares a load the read section's fence.
inline const TModuleEntry* FindModuleEntry(HINSTANCE Instance)
{
    const TModuleCache& cache = ThisThreadModules;
    if (cache.Generation == ModulesGeneration.load(std::memory_order_acquire)) [[likely]] {
        for (const TModuleEntry *entry = cache.Entries, *end = entry + cache.Count; entry != end; ++entry)
            if (entry->Instance == Instance)
                return entry;
    }
    return CacheModuleEntry(Instance);
}

} // namespace rtl

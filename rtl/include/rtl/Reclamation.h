// Memory that lock-free readers may still hold, freed once none can.
//
// Data that readers on any thread look up without a lock is published
// through an atomic pointer and never changed in place where a reader could
// see half a change. A writer replaces it: builds the new version, stores
// the new pointer, and hands the old block to RetireMemory. The block is
// freed once every read section that was open at that moment has closed
// (epoch-based reclamation: each reader announces the epoch it entered in,
// each retirement moves the epoch on).
//
// Who may call what:
//   - TReadSection: any thread, any time; nestable. It writes only the
//     calling thread's own record and never waits.
//   - RetireMemory, ReclaimRetiredMemory: writers, and readers on a path
//     that is rare (a reader that replaces a cached copy); they serialise
//     among themselves with a mutex and never wait for readers.
// A reader must load the pointers that lead to retirable memory with
// std::memory_order_seq_cst inside its section; the writer must store the
// replacement with std::memory_order_seq_cst before it retires the old block.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace rtl {

// One thread's announcement to the writers. Declared here only so that read
// sections are entered and left inline, on every string load.
struct alignas(64) TReaderRecord {
    // 0 outside a read section; otherwise the epoch the outermost section
    // of the owning thread began in.
    std::atomic<std::uint64_t> Epoch{0};
    std::atomic<bool> Owned{false};
    TReaderRecord* Next = nullptr; // set before the record is published
    unsigned Depth = 0;            // the owning thread's nesting only
};

// The calling thread's record, made (without allocating, for the first 128
// threads) on its first call and given up when the thread ends. Callers on
// the hot path keep it in a thread_local of their own.
TReaderRecord& ThisThreadReaderRecord();

// Moved on by each retirement; read when a section begins.
extern std::atomic<std::uint64_t> ReclamationEpoch;

// Marks the lifetime of a reader's look at published data: blocks it can
// reach stay allocated until it ends.
class TReadSection {
public:
    TReadSection() : TReadSection(ThisThreadReaderRecord()) {}
    explicit TReadSection(TReaderRecord& Record) : FRecord(Record)
    {
        // The announcement must be visible to writers before this thread
        // reads any published pointer: a store-load order, hence seq_cst
        // here and on the reader's pointer loads.
        if (FRecord.Depth++ == 0)
            FRecord.Epoch.store(ReclamationEpoch.load(std::memory_order_acquire), std::memory_order_seq_cst);
    }
    ~TReadSection()
    {
        if (--FRecord.Depth == 0)
            FRecord.Epoch.store(0, std::memory_order_release);
    }
    TReadSection(const TReadSection&) = delete;
    TReadSection& operator=(const TReadSection&) = delete;

private:
    TReaderRecord& FRecord;
};

// Frees Block (allocated with std::malloc, or freed by Free) once no read
// section that is open now can still reach it. Block must already be
// unreachable for sections that begin from now on. Also frees what earlier
// calls retired and has become safe. A null Block only does the latter.
using TFreeMemory = void (*)(void*);
void RetireMemory(void* Block, TFreeMemory Free = nullptr);

// Frees every retired block that no open read section can reach.
void ReclaimRetiredMemory();

// Retired blocks not yet freed.
std::size_t RetiredMemoryCount();

} // namespace rtl

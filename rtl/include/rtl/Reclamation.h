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
//   - RetireMemory, ReclaimRetiredMemory: writers; they serialise among
//     themselves with a mutex and never wait for readers.
// A reader must load the pointers that lead to retirable memory with
// std::memory_order_seq_cst inside its section; the writer must store the
// replacement with std::memory_order_seq_cst before it retires the old block.
#pragma once

#include <cstddef>

namespace rtl {

// Marks the lifetime of a reader's look at published data: blocks it can
// reach stay allocated until it ends.
class TReadSection {
public:
    TReadSection();
    ~TReadSection();
    TReadSection(const TReadSection&) = delete;
    TReadSection& operator=(const TReadSection&) = delete;
};

// Frees Block (allocated with std::malloc) once no read section that is
// open now can still reach it. Block must already be unreachable for
// sections that begin from now on. Also frees what earlier calls retired
// and has become safe. A null Block only does the latter.
void RetireMemory(void* Block);

// Frees every retired block that no open read section can reach.
void ReclaimRetiredMemory();

// Retired blocks not yet freed.
std::size_t RetiredMemoryCount();

} // namespace rtl

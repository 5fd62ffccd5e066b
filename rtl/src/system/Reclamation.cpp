#include <rtl/Reclamation.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace rtl {

// Starts at 1: an Epoch of 0 means "not reading".
std::atomic<std::uint64_t> ReclamationEpoch{1};

namespace {

// Records are never freed: a thread that ends gives its record up for the
// next new thread. Each sits on a cache line of its own, so readers on
// different threads never write to a shared line.
//
// The records of the first threads come from here, so that a thread's first
// string load allocates nothing; more threads than that get records from
// the heap.
constexpr std::size_t StaticRecordCount = 128;
TReaderRecord StaticRecords[StaticRecordCount];
std::atomic<std::size_t> StaticRecordsUsed{0};
std::atomic<TReaderRecord*> HeapRecords{nullptr};

struct TRetired {
    void* Block;
    TFreeMemory Free;
    std::uint64_t Epoch; // the epoch in which it became unreachable
};
std::mutex RetiredMutex;
std::vector<TRetired>& Retired()
{
    // Never destroyed: threads may still retire while the program exits.
    static auto* retired = new std::vector<TRetired>;
    return *retired;
}

// Calls Visit for every record made so far.
template <class TVisit>
void ForEachRecord(TVisit&& Visit)
{
    const std::size_t used = std::min(StaticRecordsUsed.load(std::memory_order_acquire), StaticRecordCount);
    for (std::size_t i = 0; i < used; ++i)
        Visit(StaticRecords[i]);
    for (TReaderRecord* record = HeapRecords.load(std::memory_order_acquire); record != nullptr; record = record->Next)
        Visit(*record);
}

bool Claim(TReaderRecord& Record)
{
    bool owned = false;
    return !Record.Owned.load(std::memory_order_relaxed) &&
           Record.Owned.compare_exchange_strong(owned, true, std::memory_order_acquire);
}

TReaderRecord* AcquireRecord()
{
    for (;;) {
        TReaderRecord* claimed = nullptr;
        ForEachRecord([&](TReaderRecord& Record) {
            if (claimed == nullptr && Claim(Record))
                claimed = &Record;
        });
        if (claimed != nullptr)
            return claimed;
        const std::size_t index = StaticRecordsUsed.fetch_add(1, std::memory_order_acq_rel);
        if (index >= StaticRecordCount)
            break;
        // Another new thread may have found it free first.
        if (Claim(StaticRecords[index]))
            return &StaticRecords[index];
    }
    auto* record = new TReaderRecord;
    record->Owned.store(true, std::memory_order_relaxed);
    TReaderRecord* head = HeapRecords.load(std::memory_order_relaxed);
    do {
        record->Next = head;
    } while (!HeapRecords.compare_exchange_weak(head, record, std::memory_order_release, std::memory_order_relaxed));
    return record;
}

// The calling thread's record, made on its first read section and given up
// when the thread ends.
class TThreadRecord {
public:
    TReaderRecord& Get()
    {
        if (FRecord == nullptr) [[unlikely]]
            FRecord = AcquireRecord();
        return *FRecord;
    }
    ~TThreadRecord()
    {
        if (FRecord != nullptr)
            FRecord->Owned.store(false, std::memory_order_release);
    }

private:
    TReaderRecord* FRecord = nullptr;
};
thread_local TThreadRecord ThisThread;

// The oldest epoch an open read section began in; UINT64_MAX when none is
// open.
std::uint64_t OldestReaderEpoch()
{
    std::uint64_t oldest = UINT64_MAX;
    ForEachRecord([&](TReaderRecord& Record) {
        const std::uint64_t epoch = Record.Epoch.load(std::memory_order_seq_cst);
        if (epoch != 0 && epoch < oldest)
            oldest = epoch;
    });
    return oldest;
}

// Frees what no open section can reach; RetiredMutex is held.
void FreeUnreachable(std::vector<TRetired>& Retired)
{
    if (Retired.empty())
        return;
    // A section that began in epoch E read the published pointers after
    // every retirement of an epoch below E had replaced them.
    const std::uint64_t oldest = OldestReaderEpoch();
    std::size_t kept = 0;
    for (const TRetired& retired : Retired) {
        if (retired.Epoch < oldest)
            retired.Free(retired.Block);
        else
            Retired[kept++] = retired;
    }
    Retired.resize(kept);
}

} // namespace

TReaderRecord& ThisThreadReaderRecord()
{
    return ThisThread.Get();
}

void RetireMemory(void* Block, TFreeMemory Free)
{
    const std::lock_guard<std::mutex> lock(RetiredMutex);
    std::vector<TRetired>& retired = Retired();
    if (Block != nullptr) {
        const std::uint64_t epoch = ReclamationEpoch.fetch_add(1, std::memory_order_seq_cst);
        try {
            retired.push_back({Block, Free != nullptr ? Free : [](void* Memory) { std::free(Memory); }, epoch});
        } catch (const std::bad_alloc&) {
            // No room to remember it: leak the block rather than free it
            // under a reader.
        }
    }
    FreeUnreachable(retired);
}

void ReclaimRetiredMemory()
{
    RetireMemory(nullptr);
}

std::size_t RetiredMemoryCount()
{
    const std::lock_guard<std::mutex> lock(RetiredMutex);
    return Retired().size();
}

} // namespace rtl

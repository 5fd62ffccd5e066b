/*
 * Builds an immutable array of the lookup tables of the translators in ResComponentList that
 * translate, and publishes it through one atomic pointer that loads read without a lock. Each
 * publication swaps in a new array and retires the old one through rtl::RetireMemory. Readers walk
 * the array inside a read section over the thread's reader record, so an array they loaded stays
 * alive until they leave it. A null pointer stands for an empty chain.
 */
#include "TranslatorChain.h"

#include <Pml/Interception.h>
#include <Pml/LookupIndex.h>
#include <Pml/Phrasemill.h>

#include <rtl/Reclamation.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace Pml {

namespace {

// One heap block, freed through rtl::RetireMemory.
struct TChain {
    std::uint32_t Count;
    // A trailing array: AllocateChain sizes the block for Count entries, this one included.
    const TLookupTable* Tables[1]; // Count of them, newest first
};

// Plain data, so loads during the module's static destruction still find
// it.
constinit std::atomic<const TChain*> PublishedChain{nullptr};

// Filled on the thread's first call to ThreadReaderRecord.
thread_local rtl::TReaderRecord* CachedReaderRecord = nullptr;

TChain* AllocateChain(std::uint32_t Count)
{
    // The struct already holds one slot, so Count 3 adds two pointers, while Count 0 still gets
    // the one-slot block.
    const std::size_t bytes = sizeof(TChain) + (Count > 0 ? Count - 1 : 0) * sizeof(const TLookupTable*);
    auto* chain = static_cast<TChain*>(std::malloc(bytes));
    if (chain != nullptr)
        chain->Count = 0;
    return chain;
}

} // namespace

rtl::TReaderRecord& ThreadReaderRecord()
{
    rtl::TReaderRecord* record = CachedReaderRecord;
    if (record == nullptr) [[unlikely]]
        record = CachedReaderRecord = &rtl::ThisThreadReaderRecord();
    return *record;
}

void PublishTranslatorChain() noexcept
{
    // The first pass only sizes the block; the second skips null tables and translators that do
    // not translate, so Count may end below it.
    std::uint32_t count = 0;
    for (PResComponent node = ResComponentList; node != nullptr; node = node->Next)
        ++count;
    TChain* chain = AllocateChain(count);
    if (chain != nullptr) {
        for (PResComponent node = ResComponentList; node != nullptr; node = node->Next) {
            const TPhrasemill& translator = *node->Translator;
            if (const TLookupTable* table = translator.LookupTable(); table != nullptr && translator.Translate())
                chain->Tables[chain->Count++] = table;
        }
        // An empty chain is published as null, which ChainMayTranslate reports as nothing to
        // translate.
        if (chain->Count == 0) {
            std::free(chain);
            chain = nullptr;
        }
    }
    // Swap first, then retire: a reader that loaded the old chain inside a read section keeps it
    // until it leaves. A failed allocation publishes null.
    const TChain* old = PublishedChain.exchange(chain, std::memory_order_seq_cst);
    rtl::RetireMemory(const_cast<TChain*>(old));
}

bool ChainMayTranslate()
{
    // The pointer is only compared here, not followed.
    return GlobalTranslation.load(std::memory_order_relaxed) &&
           PublishedChain.load(std::memory_order_relaxed) != nullptr;
}

int TranslateThroughChain(std::string_view Text, char* Buffer, int Capacity)
{
    // The read section is entered before the load, so the chain cannot be freed while its tables
    // are walked.
    const rtl::TReadSection section(ThreadReaderRecord());
    const TChain* chain = PublishedChain.load(std::memory_order_seq_cst);
    if (chain == nullptr)
        return -1;
    // Hashed once and handed to every table.
    const std::uint64_t hash = TLookupTable::Hash(Text);
    for (std::uint32_t i = 0; i < chain->Count; ++i) {
        const int length = chain->Tables[i]->Translate(Text, hash, Buffer, Capacity);
        // A non-negative result is the length written, and the newest matching table wins.
        if (length >= 0)
            return length;
    }
    return -1;
}

const TLookupEntry* FindInChain(std::string_view Text, const rtl::TCountedText*& Translation)
{
    // Enters no read section of its own; the caller's keeps the chain and the entry alive.
    const TChain* chain = PublishedChain.load(std::memory_order_seq_cst);
    if (chain == nullptr)
        return nullptr;
    const std::uint64_t hash = TLookupTable::Hash(Text);
    for (std::uint32_t i = 0; i < chain->Count; ++i) {
        const TLookupEntry* entry = chain->Tables[i]->Find(Text, hash);
        if (entry == nullptr)
            continue;
        // An empty translation means the original is not translated.
        Translation = entry->Translation.load(std::memory_order_acquire);
        // A missing or empty translation sends the search on to older tables.
        if (Translation != nullptr && Translation->Length > 0)
            return entry;
    }
    return nullptr;
}

} // namespace Pml

// The strings every contender is measured on. One pool holds distinct
// originals with their pseudo-translations; a corpus of a given size takes
// its translated originals from the start of the pool, registers a string
// table for them under a module handle of its own, and fixes the shuffled
// order in which hits and misses are looked up.
#pragma once

#include <rtl/Modules.h>
#include <rtl/Types.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace PmlBench {

// The pool's layout:
//   0 .. MaxOriginals - 1          originals of the translator asked last (the oldest)
//   MissStart .. OthersStart - 1   strings in the string tables that no translator holds
//   OthersStart ..                 originals of the newer translators of multi-translator runs
class TStringPool {
public:
    static constexpr std::size_t MaxOriginals = 100'000;
    static constexpr std::size_t MissStart = MaxOriginals;
    static constexpr std::size_t MissCount = 8'192;
    static constexpr std::size_t OthersStart = MissStart + MissCount;

    static TStringPool& Instance();

    // Makes sure strings 0 .. Count - 1 exist. Strings never move once made,
    // so string tables and translators may keep pointers into them.
    void Reserve(std::size_t Count);
    const std::string& Original(std::size_t Index) const { return FOriginals[Index]; }
    const std::string& Translation(std::size_t Index) const { return FTranslations[Index]; }

private:
    TStringPool() = default;

    std::deque<std::string> FOriginals;
    std::deque<std::string> FTranslations;
};

// One side of the lookups: the same sequence seen by every contender.
struct TLookups {
    std::vector<rtl::UINT> Identifiers;      // string-table identifiers, shuffled
    std::vector<std::string_view> Originals; // the text behind each identifier
    std::vector<std::string_view> Expected;  // what a translated load gives: translation or original
    std::vector<rtl::TResStringRec> Records; // the same identifiers as resource-string records
    std::size_t Size() const { return Identifiers.size(); }
};

class TCorpus {
public:
    // Identifiers are 16-bit, so a table lists at most 65,536 strings: of a
    // larger translator only a sample of its originals is looked up.
    static constexpr std::size_t MaxHitIdentifiers = 50'000;

    // The corpus of Originals translated strings, built and registered on
    // first use; it stays for the rest of the run.
    static const TCorpus& ForSize(std::size_t Originals);

    explicit TCorpus(std::size_t Originals);
    TCorpus(const TCorpus&) = delete;
    TCorpus& operator=(const TCorpus&) = delete;

    std::size_t Originals() const { return FOriginals; }
    rtl::HINSTANCE Handle() const { return FHandle; }
    const TLookups& Hits() const { return FHits; }
    const TLookups& Misses() const { return FMisses; }

    // Pool index of the first original of translator Age (0: the one that
    // holds the looked-up originals; 1, 2, ...: translators created after
    // it, with originals of their own). Each holds Originals() of them.
    std::size_t FirstOriginalOf(int Age) const;

private:
    void FillLookups(TLookups& Lookups, std::size_t FirstIdentifier, std::size_t Count, bool Translated,
                     std::uint64_t Seed);

    std::size_t FOriginals;
    char FHandleAnchor = 0; // its address is the module handle
    rtl::HINSTANCE FHandle;
    std::vector<std::size_t> FPoolIndexOf; // by identifier
    std::vector<rtl::TStringTableEntry> FEntries;
    rtl::TStringTable FTable{};
    rtl::TLibModule FModule{};
    std::unique_ptr<rtl::TModuleRegistration> FRegistration;
    TLookups FHits;
    TLookups FMisses;
};

} // namespace PmlBench

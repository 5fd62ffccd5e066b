/*
 * Grows one pool of originals and pseudo-translations on demand and builds each corpus size once.
 * A seeded random sample of up to MaxHitIdentifiers of the first Originals pool strings, sorted
 * and followed by the MissCount miss strings, becomes a string table registered under the corpus's
 * own handle. Hits and misses are then listed in seeded shuffled order, so every run looks them up
 * in the same sequence.
 */
#include "Corpus.h"

#include "UiStrings.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <stdexcept>

namespace PmlBench {

TStringPool& TStringPool::Instance()
{
    static TStringPool pool;
    return pool;
}

void TStringPool::Reserve(std::size_t Count)
{
    // One generator for the whole run keeps the pool a prefix of a single
    // sequence, whatever order the sizes are asked for in.
    static TUiStringGenerator generator;
    while (FOriginals.size() < Count) {
        FOriginals.push_back(generator.Next());
        FTranslations.push_back(PseudoTranslate(FOriginals.back()));
    }
}

namespace {

template <class T>
void Shuffle(std::vector<T>& Items, std::uint64_t Seed)
{
    // Fisher-Yates with the benchmark's own generator: std::shuffle's
    // sequence differs between standard libraries.
    TRandom random(Seed);
    // Walks from the end, swapping item i - 1 with one chosen by random.Below(i); a list of 0 or 1
    // items is left as is.
    for (std::size_t i = Items.size(); i > 1; --i)
        std::swap(Items[i - 1], Items[random.Below(i)]);
}

} // namespace

const TCorpus& TCorpus::ForSize(std::size_t Originals)
{
    // operator[] adds an empty entry the first time a size is asked for; corpora are held by
    // unique_ptr and never removed, so the returned references stay valid.
    static std::map<std::size_t, std::unique_ptr<TCorpus>> corpora;
    std::unique_ptr<TCorpus>& corpus = corpora[Originals];
    if (corpus == nullptr)
        corpus = std::make_unique<TCorpus>(Originals);
    return *corpus;
}

TCorpus::TCorpus(std::size_t Originals)
    : FOriginals(Originals), FHandle(reinterpret_cast<rtl::HINSTANCE>(&FHandleAnchor))
{
    // E.g. 0 or 100,001 throws; inside a benchmark Guarded turns that into a skip.
    if (Originals == 0 || Originals > TStringPool::MaxOriginals)
        throw std::invalid_argument(std::string("a corpus holds 1 .. ")
                                        .append(std::to_string(TStringPool::MaxOriginals))
                                        .append(" originals, not ")
                                        .append(std::to_string(Originals)));
    TStringPool& pool = TStringPool::Instance();
    // Reserving up to OthersStart makes every possible original and every miss string exist before
    // any is referenced.
    pool.Reserve(TStringPool::OthersStart);

    // Identifiers 0 .. hits - 1 name translated originals (a random sample
    // when there are more than fit), the next MissCount name strings no
    // translator holds.
    std::vector<std::size_t> translated(Originals);
    std::iota(translated.begin(), translated.end(), std::size_t{0});
    Shuffle(translated, 0xC0FFEE + Originals);
    // E.g. 100,000 originals give 50,000 hit identifiers, while 1,000 give all 1,000.
    const std::size_t hits = std::min(Originals, MaxHitIdentifiers);
    translated.resize(hits);
    std::sort(translated.begin(), translated.end()); // table order follows the pool's, as a resource script would
    FPoolIndexOf = translated;
    for (std::size_t i = 0; i < TStringPool::MissCount; ++i)
        FPoolIndexOf.push_back(TStringPool::MissStart + i);

    FEntries.reserve(FPoolIndexOf.size());
    // The identifier is the entry's position; there are at most 50,000 + 8,192 = 58,192 entries,
    // so it fits the 16-bit field.
    for (std::size_t identifier = 0; identifier < FPoolIndexOf.size(); ++identifier) {
        const std::string& text = pool.Original(FPoolIndexOf[identifier]);
        FEntries.push_back(
            {static_cast<std::uint16_t>(identifier), static_cast<std::uint32_t>(text.size()), text.c_str()});
    }
    // FTable points into FEntries and the entries into the pool's strings, so FEntries must not
    // grow after this.
    FTable = {FEntries.data(), FEntries.size()};
    FModule.Instance = FHandle;
    FModule.ResInstance = FHandle;
    FModule.StringTable = &FTable;
    FRegistration = std::make_unique<rtl::TModuleRegistration>(&FModule);

    // Hit identifiers are 0 .. hits - 1; miss identifiers follow from hits on.
    FillLookups(FHits, 0, hits, true, 0x417 + Originals);
    FillLookups(FMisses, hits, TStringPool::MissCount, false, 0x3155 + Originals);
}

void TCorpus::FillLookups(TLookups& Lookups, std::size_t FirstIdentifier, std::size_t Count, bool Translated,
                          std::uint64_t Seed)
{
    const TStringPool& pool = TStringPool::Instance();
    Lookups.Identifiers.resize(Count);
    std::iota(Lookups.Identifiers.begin(), Lookups.Identifiers.end(), static_cast<rtl::UINT>(FirstIdentifier));
    Shuffle(Lookups.Identifiers, Seed);
    for (const rtl::UINT identifier : Lookups.Identifiers) {
        const std::size_t index = FPoolIndexOf[identifier];
        Lookups.Originals.push_back(pool.Original(index));
        Lookups.Expected.push_back(Translated ? pool.Translation(index) : pool.Original(index));
        // Records point at this corpus's FHandle member, valid as long as the corpus lives.
        Lookups.Records.push_back({&FHandle, identifier});
    }
}

std::size_t TCorpus::FirstOriginalOf(int Age) const
{
    // E.g. with 1,000 originals, Age 2 starts at 108,192 + 1,000 = 109,192.
    return Age == 0 ? 0 : TStringPool::OthersStart + static_cast<std::size_t>(Age - 1) * FOriginals;
}

} // namespace PmlBench

#include "Translators.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace PmlBench {

namespace {

struct TLiveSet {
    // The corpus the live set was built for; null when no set is live, which forces the next
    // UseTranslators to rebuild.
    const TCorpus* Corpus = nullptr;
    // Oldest first, so that destruction (newest first) unlinks each from
    // the head of the list.
    std::vector<std::unique_ptr<Pml::TPhrasemill>> Translators;
};

TLiveSet& Live()
{
    // A function-local static, so the set is created on first use.
    static TLiveSet set;
    return set;
}

} // namespace

void FillTranslator(Pml::TPhrasemill& Translator, std::size_t First, std::size_t Count)
{
    TStringPool& pool = TStringPool::Instance();
    // Makes sure pool strings up to First + Count exist before any of them is read.
    pool.Reserve(First + Count);
    std::vector<std::size_t> order(Count);
    std::iota(order.begin(), order.end(), First);
    // Sorts indices rather than strings: for First 100 and Count 3, the indices 100, 101 and 102
    // are reordered by their originals.
    std::sort(order.begin(), order.end(),
              [&pool](std::size_t A, std::size_t B) { return pool.Original(A) < pool.Original(B); });
    for (const std::size_t index : order)
        Translator.SetTranslation(pool.Original(index), pool.Translation(index));
}

void UseTranslators(const TCorpus& Corpus, int Count)
{
    TLiveSet& live = Live();
    // Reuses the live set only when both the corpus and the count match; any other request
    // rebuilds from scratch.
    if (live.Corpus == &Corpus && live.Translators.size() == static_cast<std::size_t>(Count))
        return;
    ReleaseTranslators();
    // Age 0 is built and pushed first, so the vector runs oldest to newest, as TLiveSet requires.
    for (int age = 0; age < Count; ++age) {
        auto translator = std::make_unique<Pml::TPhrasemill>(nullptr);
        FillTranslator(*translator, Corpus.FirstOriginalOf(age), Corpus.Originals());
        live.Translators.push_back(std::move(translator));
    }
    live.Corpus = &Corpus;
}

const Pml::TPhrasemill& OldestTranslator()
{
    // Front is the oldest because UseTranslators pushes in order of age; an empty set breaks the
    // precondition.
    return *Live().Translators.front();
}

void ReleaseTranslators()
{
    TLiveSet& live = Live();
    // Popping from the back destroys the newest translator first.
    while (!live.Translators.empty())
        live.Translators.pop_back();
    live.Corpus = nullptr;
}

} // namespace PmlBench

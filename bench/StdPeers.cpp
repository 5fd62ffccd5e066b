/*
 * Builds the standard-library peers from the shared string pool: a sorted vector copy and a hash
 * map of the first Originals() strings. Each is built on first request for a corpus size and then
 * reused for the rest of the program.
 */
#include "StdPeers.h"

#include <map>
#include <memory>
#include <numeric>

namespace PmlBench {

namespace {

template <class TPeer>
const TPeer& PeerFor(const TCorpus& Corpus)
{
    // Keyed by the number of originals only, so two corpora of the same size share one peer.
    static std::map<std::size_t, std::unique_ptr<TPeer>> peers;
    std::unique_ptr<TPeer>& peer = peers[Corpus.Originals()];
    if (peer == nullptr)
        peer = std::make_unique<TPeer>(Corpus);
    return *peer;
}

} // namespace

TSortedVectorPeer::TSortedVectorPeer(const TCorpus& Corpus)
{
    const TStringPool& pool = TStringPool::Instance();
    // Sorting indices by original keeps FOriginals sorted, which Translate's lower_bound needs,
    // and pushing both strings per index keeps each translation at its original's position.
    std::vector<std::size_t> order(Corpus.Originals());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&pool](std::size_t A, std::size_t B) { return pool.Original(A) < pool.Original(B); });
    for (const std::size_t index : order) {
        FOriginals.push_back(pool.Original(index));
        FTranslations.push_back(pool.Translation(index));
    }
}

const TSortedVectorPeer& TSortedVectorPeer::For(const TCorpus& Corpus)
{
    return PeerFor<TSortedVectorPeer>(Corpus);
}

THashMapPeer::THashMapPeer(const TCorpus& Corpus)
{
    const TStringPool& pool = TStringPool::Instance();
    // Reserving first avoids rehashing while filling; for a repeated original emplace keeps the
    // first translation.
    FTable.reserve(Corpus.Originals());
    for (std::size_t i = 0; i < Corpus.Originals(); ++i)
        FTable.emplace(pool.Original(i), pool.Translation(i));
}

const THashMapPeer& THashMapPeer::For(const TCorpus& Corpus)
{
    return PeerFor<THashMapPeer>(Corpus);
}

} // namespace PmlBench

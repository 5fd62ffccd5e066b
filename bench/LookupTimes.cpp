// pmllookuptimes: a translated LoadStringA hit and a miss with one
// translator of 10,000 originals, timed without Google Benchmark, so that
// the same program runs on Linux and, built for Windows, under Wine, where
// the strings are string-table resources and LoadStringA is user32's.
// Prints nanoseconds per load, the median of seven rounds.
#include "LookupTimesStrings.h"

#include <Pml/Interception.h>
#include <Pml/Phrasemill.h>

#include <rtl/Modules.h>
#include <rtl/WinApi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace PmlLookupTimes;

constexpr int LoadsPerRound = 1'000'000;
constexpr int Rounds = 7;

// Nanoseconds per load of Identifiers, round and round.
double TimeLoads(const std::vector<unsigned>& Identifiers, std::size_t& Checksum)
{
    char buffer[256];
    std::vector<double> rounds;
    for (int round = 0; round < Rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t next = 0;
        for (int i = 0; i < LoadsPerRound; ++i) {
            Checksum +=
                static_cast<std::size_t>(LoadStringA(rtl::ModuleHInstance(), Identifiers[next], buffer, sizeof buffer));
            if (++next == Identifiers.size())
                next = 0;
        }
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        rounds.push_back(elapsed.count() / LoadsPerRound);
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[Rounds / 2];
}

std::vector<unsigned> Shuffled(unsigned First, unsigned Count)
{
    std::vector<unsigned> identifiers(Count);
    for (unsigned i = 0; i < Count; ++i)
        identifiers[i] = First + i;
    std::shuffle(identifiers.begin(), identifiers.end(), std::mt19937(42));
    return identifiers;
}

} // namespace

int main()
{
    const std::vector<unsigned> hits = Shuffled(FirstHit, HitCount);
    const std::vector<unsigned> misses = Shuffled(FirstMiss, MissCount);
    std::size_t checksum = 0;

    const double rawHit = TimeLoads(hits, checksum);
    const double rawMiss = TimeLoads(misses, checksum);

    Pml::TPhrasemill translator(nullptr);
    for (unsigned i = 0; i < HitCount; ++i)
        translator.SetTranslation(Original(FirstHit + i), Translation(FirstHit + i));
    if (!Pml::InterceptionError().empty()) {
        std::fprintf(stderr, "pmllookuptimes: %s\n", Pml::InterceptionError().c_str());
        return 1;
    }
    char check[256];
    const int length = LoadStringA(rtl::ModuleHInstance(), FirstHit, check, sizeof check);
    if (std::string(check, static_cast<std::size_t>(length)) != Translation(FirstHit)) {
        std::fprintf(stderr, "pmllookuptimes: the hits are not translated\n");
        return 1;
    }
    const double hit = TimeLoads(hits, checksum);
    const double miss = TimeLoads(misses, checksum);

    std::printf("LoadStringA, %u originals, one translator (ns per load, median of %d rounds of %d)\n", HitCount,
                Rounds, LoadsPerRound);
    std::printf("  raw load, no translator:   hit text %6.1f   miss text %6.1f\n", rawHit, rawMiss);
    std::printf("  translated:                hit      %6.1f   miss      %6.1f\n", hit, miss);
    std::printf("  (checksum %zu)\n", checksum);
    return 0;
}

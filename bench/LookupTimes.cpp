// pmllookuptimes: a translated LoadStringA and LoadStringW hit and miss with
// one translator of 10,000 originals, timed without Google Benchmark, so
// that the same program runs on Linux and, built for Windows, under Wine,
// where the strings are string-table resources and LoadStringA and
// LoadStringW are user32's. Prints nanoseconds per load, the median of seven
// rounds.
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

// Identifiers cycle, so per round each of the 10,000 hits is loaded 100 times and each of the
// 1,000 misses 1,000 times.
constexpr int LoadsPerRound = 1'000'000;
constexpr int Rounds = 7;

int LoadNarrow(unsigned Identifier)
{
    char buffer[256];
    return LoadStringA(rtl::ModuleHInstance(), Identifier, buffer, sizeof buffer);
}

int LoadWide(unsigned Identifier)
{
    rtl::WCHAR buffer[256];
    // The size is given in WCHARs, not bytes; sizeof buffer would be twice the real capacity.
    return LoadStringW(rtl::ModuleHInstance(), Identifier, buffer, 256);
}

// Nanoseconds per load of Identifiers, round and round.
double TimeLoads(int (*Load)(unsigned), const std::vector<unsigned>& Identifiers, std::size_t& Checksum)
{
    std::vector<double> rounds;
    for (int round = 0; round < Rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        std::size_t next = 0;
        for (int i = 0; i < LoadsPerRound; ++i) {
            // Summing the returned lengths keeps the compiler from dropping any load, since the
            // checksum is printed at the end.
            Checksum += static_cast<std::size_t>(Load(Identifiers[next]));
            if (++next == Identifiers.size())
                next = 0;
        }
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        // Converts the round's elapsed time to nanoseconds per load.
        rounds.push_back(elapsed.count() / LoadsPerRound);
    }
    std::sort(rounds.begin(), rounds.end());
    // With 7 sorted rounds, Rounds / 2 is 3, the median.
    return rounds[Rounds / 2];
}

std::vector<unsigned> Shuffled(unsigned First, unsigned Count)
{
    std::vector<unsigned> identifiers(Count);
    for (unsigned i = 0; i < Count; ++i)
        identifiers[i] = First + i;
    // The fixed seed gives the same order in every run and in both the raw and translated passes,
    // while the shuffle keeps the loads from walking the identifiers in order.
    std::shuffle(identifiers.begin(), identifiers.end(), std::mt19937(42));
    return identifiers;
}

} // namespace

int main()
{
    const std::vector<unsigned> hits = Shuffled(FirstHit, HitCount);
    const std::vector<unsigned> misses = Shuffled(FirstMiss, MissCount);
    std::size_t checksum = 0;

    struct TPath {
        const char* Name;
        int (*Load)(unsigned);
        double RawHit, RawMiss, Hit, Miss;
    };
    TPath paths[] = {{"LoadStringA", &LoadNarrow, 0, 0, 0, 0}, {"LoadStringW", &LoadWide, 0, 0, 0, 0}};
    // The raw figures are taken before any translator exists, so they time the untranslated loads.
    for (TPath& path : paths) {
        path.RawHit = TimeLoads(path.Load, hits, checksum);
        path.RawMiss = TimeLoads(path.Load, misses, checksum);
    }

    Pml::TPhrasemill translator(nullptr);
    // Only the hit identifiers get translations; the misses stay untranslated.
    for (unsigned i = 0; i < HitCount; ++i)
        translator.SetTranslation(Original(FirstHit + i), Translation(FirstHit + i));
    // A nonempty interception error ends the program before any translated figure is taken.
    if (!Pml::InterceptionError().empty()) {
        std::fprintf(stderr, "pmllookuptimes: %s\n", Pml::InterceptionError().c_str());
        return 1;
    }
    char check[256];
    // Both LoadStringA and LoadStringW must return the translation of FirstHit before timing
    // starts.
    const int length = LoadStringA(rtl::ModuleHInstance(), FirstHit, check, sizeof check);
    rtl::WCHAR wide[256];
    const int wideLength = LoadStringW(rtl::ModuleHInstance(), FirstHit, wide, 256);
    const std::string expected = Translation(FirstHit);
    // The wide text is compared by narrowing each WCHAR to a char, which holds because Translation
    // builds ASCII text; std::max turns a negative length into empty text.
    if (std::string(check, static_cast<std::size_t>(length)) != expected ||
        std::string(wide, wide + std::max(wideLength, 0)) != expected) {
        std::fprintf(stderr, "pmllookuptimes: the hits are not translated\n");
        return 1;
    }
    for (TPath& path : paths) {
        path.Hit = TimeLoads(path.Load, hits, checksum);
        path.Miss = TimeLoads(path.Load, misses, checksum);
    }

    // The ANSI code page is printed because LoadStringA converts its text to that code page.
    std::printf("%u originals, one translator, ANSI code page %u (ns per load, median of %d rounds of %d)\n", HitCount,
                static_cast<unsigned>(GetACP()), Rounds, LoadsPerRound);
    for (const TPath& path : paths) {
        std::printf("%s\n", path.Name);
        std::printf("  raw load, no translator:   hit text %6.1f   miss text %6.1f\n", path.RawHit, path.RawMiss);
        std::printf("  translated:                hit      %6.1f   miss      %6.1f\n", path.Hit, path.Miss);
    }
    std::printf("  (checksum %zu)\n", checksum);
    return 0;
}

/*
 * Measures how translated LoadStringA lookups scale from one thread to two. ReportThreadScaling
 * first makes one translator live for a 10,000-original corpus and checks that the first hit comes
 * back translated. Throughput then times rounds of threads that each run LoadHits over the shared
 * hit list. The best round of each thread count is kept, and the ratio of two threads to one is
 * printed against TargetSpeedUp.
 */
#include "ThreadScaling.h"

#include "Corpus.h"
#include "Mismatch.h"
#include "Translators.h"

#include <rtl/WinApi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <thread>
#include <vector>

namespace PmlBench {

namespace {

constexpr double TargetSpeedUp = 1.6;
constexpr std::size_t LookupsPerThread = 4'000'000;
constexpr int Rounds = 7;

// Each thread walks the hits from its own offset, into its own buffer.
void LoadHits(const TLookups& Hits, rtl::HINSTANCE Module, std::size_t Offset, std::size_t Count,
              std::atomic<std::size_t>& Sink)
{
    // Each thread gets its own stack buffer, so concurrent loads never write to the same memory.
    char buffer[4096];
    std::size_t total = 0;
    // The start is wrapped into the list: with 10,000 hits, thread 1's offset 7919 starts at index
    // 7919, thread 2's offset 15838 at index 5838.
    std::size_t index = Offset % Hits.Size();
    for (std::size_t i = 0; i < Count; ++i) {
        total += static_cast<std::size_t>(LoadStringA(Module, Hits.Identifiers[index], buffer, sizeof buffer));
        if (++index == Hits.Size())
            index = 0;
    }
    // The thread adds its sum of loaded lengths to the shared atomic once at the end rather than
    // once per load.
    Sink.fetch_add(total, std::memory_order_relaxed);
}

// Loads per second with Threads threads loading at once: the best of the
// rounds, since a busy machine only ever slows a round down.
double Throughput(const TCorpus& Corpus, int Threads)
{
    double best = 0;
    // One sink serves all rounds; only its accumulating total matters, never its value per round.
    std::atomic<std::size_t> sink{0};
    for (int round = 0; round < Rounds; ++round) {
        std::vector<std::thread> threads;
        const auto start = std::chrono::steady_clock::now();
        for (int t = 0; t < Threads; ++t)
            threads.emplace_back(LoadHits, std::cref(Corpus.Hits()), Corpus.Handle(),
                                 static_cast<std::size_t>(t) * 7919, LookupsPerThread, std::ref(sink));
        for (std::thread& thread : threads)
            thread.join();
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
        // The rate counts all threads' lookups: two threads of 4,000,000 each finishing in 0.5 s
        // give 16,000,000 loads per second.
        best = std::max(best, static_cast<double>(LookupsPerThread) * Threads / seconds.count());
    }
    return best;
}

} // namespace

int ReportThreadScaling()
{
    try {
        const TCorpus& corpus = TCorpus::ForSize(10'000);
        // The translator set is built once here and stays live for both thread counts, so filling
        // it is never timed.
        UseTranslators(corpus, 1);
        const TLookups& hits = corpus.Hits();
        char buffer[4096];
        const int length = LoadStringA(corpus.Handle(), hits.Identifiers[0], buffer, sizeof buffer);
        // Mismatch returns an empty string when the loaded text equals the expected one; a failed
        // load (length 0 or negative) is compared as empty text.
        const std::string problem =
            Mismatch("LoadStringA", hits.Expected[0], std::string_view(buffer, length > 0 ? length : 0));
        if (!problem.empty()) {
            std::fprintf(stderr, "pmlbench: %s\n", problem.c_str());
            return 1;
        }
        const double one = Throughput(corpus, 1);
        const double two = Throughput(corpus, 2);
        // Released before printing, so LoadStringA is no longer intercepted once the measurements
        // are done.
        ReleaseTranslators();
        const unsigned cores = std::thread::hardware_concurrency();
        std::printf("translated LoadStringA hits at 10000, one translator: %.1f M/s on one thread, %.1f M/s on two "
                    "(%u cores)\n",
                    one / 1e6, two / 1e6, cores);
        // For example, 10.0 M/s on one thread and 17.0 M/s on two give 1.70, which meets the 1.6
        // target.
        const double speedUp = two / one;
        std::printf("target throughput of two threads against one at 10000 %24.2f  (>= %.1f)  %s\n", speedUp,
                    TargetSpeedUp, speedUp >= TargetSpeedUp ? "met" : "MISSED");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pmlbench: %s\n", error.what());
        return 1;
    }
    return 0;
}

} // namespace PmlBench

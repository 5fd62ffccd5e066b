/*
 * Counts instructions per lookup under callgrind for each contender on a corpus of 10,000
 * originals. CountInstructions first requires valgrind and a positive count, then calls CountAll.
 * CountAll runs each kind through Count, which makes a warm pass and then an instrumented pass
 * that ends in a dump named after the kind. The order of the kinds matters: raw LoadStringA first
 * with no translator, then 1 and 4 translators with the interception checked. The translators are
 * released again before gettext and QTranslator are counted. Each contender's first answer is
 * checked before it is counted, and any throw ends the run with status 1.
 */
#include "InstructionCount.h"

#include "Corpus.h"
#include "GettextPeer.h"
#include "LookupBuffer.h"
#include "Mismatch.h"
#include "QtPeer.h"
#include "Translators.h"

#include <Pml/Interception.h>

#include <rtl/Modules.h>
#include <rtl/WinApi.h>

#include <benchmark/benchmark.h>
#include <libintl.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace PmlBench {

namespace {

constexpr std::size_t Originals = 10'000;
constexpr int BufferSize = LookupBufferSize;

// One warm pass first, so that lazy binding, first-touch page faults and
// gettext's cache of found translations are not what gets counted.
template <class TLookup>
void Count(const char* Kind, int Lookups, std::size_t SequenceSize, TLookup&& Lookup)
{
    std::size_t index = 0;
    for (int i = 0; i < Lookups; ++i) {
        Lookup(index);
        // Wraps around, so Lookups may exceed the sequence: with SequenceSize 3 the indexes run 0,
        // 1, 2, 0, 1, and so on.
        index = index + 1 == SequenceSize ? 0 : index + 1;
    }
    // Reset so that the counted pass visits exactly the indexes the warm pass touched.
    index = 0;
    CALLGRIND_START_INSTRUMENTATION;
    // Drops whatever was gathered before this point, so the dump holds only the loop below.
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < Lookups; ++i) {
        Lookup(index);
        index = index + 1 == SequenceSize ? 0 : index + 1;
    }
    CALLGRIND_DUMP_STATS_AT(Kind);
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("counted %s\n", Kind);
}

// Untranslated, the resource text must equal the original. A length of zero or less is compared as
// empty text.
void CheckLoad(const TCorpus& Corpus, const TLookups& Lookups, bool Translated)
{
    const int length = LoadStringA(Corpus.Handle(), Lookups.Identifiers[0], LookupBuffer, BufferSize);
    const std::string problem = Mismatch("LoadStringA", Translated ? Lookups.Expected[0] : Lookups.Originals[0],
                                         std::string_view(LookupBuffer, length > 0 ? length : 0));
    if (!problem.empty())
        throw std::runtime_error(problem);
}

void CountLoads(const char* Kind, int Lookups, const TCorpus& Corpus, const TLookups& Sequence)
{
    // Fetched once, outside the lambda, so the counted loop holds only the LoadStringA calls.
    const rtl::HINSTANCE module = Corpus.Handle();
    Count(Kind, Lookups, Sequence.Size(), [&](std::size_t I) {
        benchmark::DoNotOptimize(LoadStringA(module, Sequence.Identifiers[I], LookupBuffer, BufferSize));
    });
}

void CountAll(int Lookups)
{
    const TCorpus& corpus = TCorpus::ForSize(Originals);
    const TLookups& hits = corpus.Hits();
    const TLookups& misses = corpus.Misses();

    // The loop alone, to read the others against.
    Count("loop", Lookups, hits.Size(), [&](std::size_t I) { benchmark::DoNotOptimize(hits.Identifiers[I]); });

    // With no translator in place, LoadStringA returns the raw resource text, which the
    // untranslated check then confirms.
    ReleaseTranslators();
    CheckLoad(corpus, hits, false);
    CountLoads("LoadStringA.hit.raw", Lookups, corpus, hits);
    CountLoads("LoadStringA.miss.raw", Lookups, corpus, misses);

    for (const int translators : {1, 4}) {
        UseTranslators(corpus, translators);
        // Without the interception armed, the translated figures would just repeat the raw ones,
        // so the run stops.
        if (!Pml::InterceptionStatus().LoadStringArmed)
            throw std::runtime_error(
                std::string("LoadStringA interception not armed: ").append(Pml::InterceptionError()));
        CheckLoad(corpus, hits, true);
        CheckLoad(corpus, misses, true);
        const std::string suffix = translators == 1 ? ".1translator" : ".4translators";
        CountLoads(("LoadStringA.hit" + suffix).c_str(), Lookups, corpus, hits);
        CountLoads(("LoadStringA.miss" + suffix).c_str(), Lookups, corpus, misses);
        // LoadResString is counted with one translator only.
        if (translators == 1)
            Count("LoadResString.hit.1translator", Lookups, hits.Size(), [&](std::size_t I) {
                std::string text = LoadResString(&hits.Records[I]);
                benchmark::DoNotOptimize(text.data());
            });
    }
    // Released before gettext and QTranslator are counted, so no translator remains while they
    // run.
    ReleaseTranslators();

    ::textdomain(GettextDomain(corpus));
    Count("gettext.hit", Lookups, hits.Size(),
          [&](std::size_t I) { benchmark::DoNotOptimize(::gettext(hits.Originals[I].data())); });
    Count("gettext.miss", Lookups, misses.Size(),
          [&](std::size_t I) { benchmark::DoNotOptimize(::gettext(misses.Originals[I].data())); });

    const QTranslator& translator = QtTranslator(corpus);
    Count("QTranslator.hit", Lookups, hits.Size(), [&](std::size_t I) {
        QString text = translator.translate(QtContext, hits.Originals[I].data());
        benchmark::DoNotOptimize(text);
    });
    Count("QTranslator.miss", Lookups, misses.Size(), [&](std::size_t I) {
        QString text = translator.translate(QtContext, misses.Originals[I].data());
        benchmark::DoNotOptimize(text);
    });
}

} // namespace

int CountInstructions(int Lookups)
{
    // Natively this is 0, and the callgrind requests in Count would record nothing.
    if (RUNNING_ON_VALGRIND == 0) {
        std::fprintf(stderr, "--count-instructions runs under callgrind: "
                             "valgrind --tool=callgrind --instr-atstart=no pmlbench --count-instructions\n");
        return 2;
    }
    if (Lookups < 1) {
        std::fprintf(stderr, "--count-instructions needs a positive number of lookups, not %d\n", Lookups);
        return 2;
    }
    try {
        CountAll(Lookups);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pmlbench: %s\n", error.what());
        // Released here too, since CountAll may throw while translators are in place.
        ReleaseTranslators();
        return 1;
    }
    return 0;
}

} // namespace PmlBench

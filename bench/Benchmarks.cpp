/*
 * Times string lookups over corpora of several sizes with Google Benchmark: LoadStringA and
 * LoadResString with no, one or four translators, the replaced slot with its translator off, a
 * lookup whose table position is known, a bare copy, and gettext, QTranslator and two
 * standard-container peers. Every body runs inside Guarded, fetches its corpus through
 * TCorpus::ForSize and sets up translators. It then makes one untimed lookup whose text Checked
 * compares with the expected one, so a wrong setup skips the case instead of timing it. The timed
 * loop walks the corpus's shuffled lookups with a TCursor, writing into the shared LookupBuffer.
 */
#include "Benchmarks.h"

#include "Corpus.h"
#include "GettextPeer.h"
#include "LookupBuffer.h"
#include "Mismatch.h"
#include "QtPeer.h"
#include "StdPeers.h"
#include "Translators.h"

#include <Pml/Interception.h>
#include <Pml/Phrasemill.h>
#include <Pml/SortList.h>

#include <rtl/Modules.h>
#include <rtl/WinApi.h>

#include <benchmark/benchmark.h>
#include <libintl.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace PmlBench {

namespace {

// Kept as an int because the loaders take the buffer size as an int.
constexpr int BufferSize = LookupBufferSize;

// Walks a lookup sequence round and round.
class TCursor {
public:
    // Size must be at least 1: with 0 the wrap test after the increment never matches and the
    // index keeps growing.
    explicit TCursor(std::size_t Size) : FSize(Size) {}
    std::size_t Next()
    {
        // Hands out the index before advancing, so with Size 3 the calls give 0, 1, 2, 0, 1 and so
        // on.
        const std::size_t index = FIndex;
        if (++FIndex == FSize)
            FIndex = 0;
        return index;
    }

private:
    std::size_t FIndex = 0;
    std::size_t FSize;
};

// Runs Body; a failure while it sets up ends the benchmark with the
// failure's message instead of the whole run.
template <class TBody>
void Guarded(benchmark::State& State, TBody&& Body)
{
    // Only std::exception is caught; anything else thrown propagates out of Guarded.
    try {
        Body();
    } catch (const std::exception& error) {
        State.SkipWithError(error.what());
    }
}

// An empty Problem means the check passed; otherwise the case is skipped with that message and
// false tells the caller to return before its timed loop.
bool Checked(benchmark::State& State, const std::string& Problem)
{
    if (Problem.empty())
        return true;
    State.SkipWithError(Problem.c_str());
    return false;
}

// Empty when the LoadStringA interception's armed state equals ExpectArmed; otherwise a message
// naming the unexpected state, followed by the status's error text when it has one, e.g.
// "LoadStringA interception not armed: " and the error.
std::string InterceptionProblem(bool ExpectArmed)
{
    const Pml::TInterceptionStatus status = Pml::InterceptionStatus();
    if (status.LoadStringArmed == ExpectArmed)
        return {};
    std::string problem = ExpectArmed ? "LoadStringA interception not armed" : "LoadStringA interception still armed";
    if (!status.Error.empty())
        problem.append(": ").append(status.Error);
    return problem;
}

const TLookups& LookupsOf(const TCorpus& Corpus, bool Hit)
{
    return Hit ? Corpus.Hits() : Corpus.Misses();
}

// LoadStringA called directly, i.e. through this module's import slot:
// intercepted while Translators > 0, the run time's own function otherwise.
void LoadStringBenchmark(benchmark::State& State, std::size_t Originals, int Translators, bool Hit)
{
    Guarded(State, [&] {
        const TCorpus& corpus = TCorpus::ForSize(Originals);
        if (Translators > 0)
            UseTranslators(corpus, Translators);
        else
            ReleaseTranslators();
        const TLookups& lookups = LookupsOf(corpus, Hit);
        // One untimed load of the first lookup; a zero or negative length is read as empty text in
        // the check below.
        const int length = LoadStringA(corpus.Handle(), lookups.Identifiers[0], LookupBuffer, BufferSize);
        // The interception state is checked before the text, so a slot armed or unarmed against
        // expectation is reported as such rather than as a wrong string. The expected text is the
        // translation only when translators are in use.
        if (!Checked(State, InterceptionProblem(Translators > 0)) ||
            !Checked(State, Mismatch("LoadStringA", Translators > 0 ? lookups.Expected[0] : lookups.Originals[0],
                                     std::string_view(LookupBuffer, length > 0 ? length : 0))))
            return;
        // The handle is fetched once so the loop times only the loads.
        const rtl::HINSTANCE module = corpus.Handle();
        TCursor cursor(lookups.Size());
        // The cursor cycles through the shuffled identifiers, so successive iterations load
        // different strings in a fixed order.
        for (auto _ : State)
            benchmark::DoNotOptimize(LoadStringA(module, lookups.Identifiers[cursor.Next()], LookupBuffer, BufferSize));
    });
}

// The resource-string loader through its record. Its slot is replaced for
// the whole life of the module, so without translators this is the
// interception's cost with nobody to ask.
void LoadResStringBenchmark(benchmark::State& State, std::size_t Originals, int Translators, bool Hit)
{
    Guarded(State, [&] {
        const TCorpus& corpus = TCorpus::ForSize(Originals);
        if (Translators > 0)
            UseTranslators(corpus, Translators);
        else
            ReleaseTranslators();
        const TLookups& lookups = LookupsOf(corpus, Hit);
        // The error text is built only when LoadResString's interception is not armed; otherwise
        // the && stops before Checked.
        if (!Pml::InterceptionStatus().LoadResStringArmed &&
            !Checked(State, std::string("LoadResString interception not armed: ").append(Pml::InterceptionError())))
            return;
        if (!Checked(State, Mismatch("LoadResString", Translators > 0 ? lookups.Expected[0] : lookups.Originals[0],
                                     LoadResString(&lookups.Records[0]))))
            return;
        TCursor cursor(lookups.Size());
        for (auto _ : State) {
            // The returned text is stored in a std::string each iteration, so building it is part
            // of the time measured.
            std::string text = LoadResString(&lookups.Records[cursor.Next()]);
            benchmark::DoNotOptimize(text.data());
        }
    });
}

// The bare cost of the replaced slot: the call lands in the replacement,
// which asks the one translator, switched off, and declines.
void PatchedSlotBenchmark(benchmark::State& State, std::size_t Originals)
{
    Guarded(State, [&] {
        const TCorpus& corpus = TCorpus::ForSize(Originals);
        ReleaseTranslators();
        // idle lives until the lambda returns, so the switched-off translator exists throughout
        // the timed loop.
        Pml::TPhrasemill idle(nullptr);
        idle.InternalTranslate(false);
        const TLookups& lookups = corpus.Hits();
        const int length = LoadStringA(corpus.Handle(), lookups.Identifiers[0], LookupBuffer, BufferSize);
        // Here the interception must be armed although translators were released, and the load
        // must still give the untranslated original.
        if (!Checked(State, InterceptionProblem(true)) ||
            !Checked(State, Mismatch("LoadStringA", lookups.Originals[0],
                                     std::string_view(LookupBuffer, length > 0 ? length : 0))))
            return;
        const rtl::HINSTANCE module = corpus.Handle();
        TCursor cursor(lookups.Size());
        for (auto _ : State)
            benchmark::DoNotOptimize(LoadStringA(module, lookups.Identifiers[cursor.Next()], LookupBuffer, BufferSize));
    });
}

void GettextBenchmark(benchmark::State& State, std::size_t Originals, bool Hit)
{
    Guarded(State, [&] {
        // Phrasemill translators are released first so none of them is in use while the peer is
        // timed.
        ReleaseTranslators();
        const TCorpus& corpus = TCorpus::ForSize(Originals);
        ::textdomain(GettextDomain(corpus));
        const TLookups& lookups = LookupsOf(corpus, Hit);
        const char* first = ::gettext(lookups.Originals[0].data());
        // For a miss the returned pointer itself must be the one passed in, not just equal text,
        // since gettext gives back its argument when it has no translation.
        if (!Checked(State, Mismatch("gettext", lookups.Expected[0], first)) ||
            (!Hit && first != lookups.Originals[0].data() &&
             !Checked(State, "gettext: a miss did not return the message id itself")))
            return;
        TCursor cursor(lookups.Size());
        for (auto _ : State)
            benchmark::DoNotOptimize(::gettext(lookups.Originals[cursor.Next()].data()));
    });
}

void QtBenchmark(benchmark::State& State, std::size_t Originals, bool Hit)
{
    Guarded(State, [&] {
        ReleaseTranslators();
        const TCorpus& corpus = TCorpus::ForSize(Originals);
        const QTranslator& translator = QtTranslator(corpus);
        const TLookups& lookups = LookupsOf(corpus, Hit);
        const QString first = translator.translate(QtContext, lookups.Originals[0].data());
        // A hit must give the expected translation; a miss must give a null QString, which
        // QTranslator::translate returns when it has no entry.
        if (!Checked(State, Hit ? Mismatch("QTranslator", lookups.Expected[0], first.toStdString())
                                : (first.isNull() ? "" : "QTranslator: a miss gave a text")))
            return;
        TCursor cursor(lookups.Size());
        for (auto _ : State) {
            QString text = translator.translate(QtContext, lookups.Originals[cursor.Next()].data());
            benchmark::DoNotOptimize(text);
        }
    });
}

template <class TPeer>
void StdPeerBenchmark(benchmark::State& State, std::size_t Originals, bool Hit)
{
    Guarded(State, [&] {
        ReleaseTranslators();
        const TCorpus& corpus = TCorpus::ForSize(Originals);
        const TPeer& peer = TPeer::For(corpus);
        const TLookups& lookups = LookupsOf(corpus, Hit);
        // A peer reports a miss with a negative length, which the miss check requires.
        const int length = peer.Translate(lookups.Originals[0], LookupBuffer, BufferSize);
        if (!Checked(State, Hit ? Mismatch("peer", lookups.Expected[0],
                                           std::string_view(LookupBuffer, length > 0 ? length : 0))
                                : (length < 0 ? "" : "peer: a miss gave a text")))
            return;
        TCursor cursor(lookups.Size());
        for (auto _ : State) {
            benchmark::DoNotOptimize(peer.Translate(lookups.Originals[cursor.Next()], LookupBuffer, BufferSize));
            // ClobberMemory makes the writes into LookupBuffer count as observed, so the copy
            // cannot be dropped.
            benchmark::ClobberMemory();
        }
    });
}

// A translated hit without the search: with the original's position in the
// translator's table known beforehand, the load from the string table (the
// run time's own function, not the replaced slot), the comparison of the
// loaded text with the original and the copy of the translation. What any
// lookup over these tables costs at least, whatever finds the position.
void KnownPositionBenchmark(benchmark::State& State, std::size_t Originals)
{
    Guarded(State, [&] {
        const TCorpus& corpus = TCorpus::ForSize(Originals);
        UseTranslators(corpus, 1);
        const Pml::TPhrasemill& translator = OldestTranslator();
        // The translator's originals are read as a sorted list and its translations as a string
        // list; the casts rest on those being the stored types.
        const auto& originals = *static_cast<const Pml::TSortList*>(translator.ResStrings());
        const auto& translations = *static_cast<const rtl::TStringList*>(translator.Translations());
        using TLoadString = int (*)(rtl::HINSTANCE, rtl::UINT, char*, int);
        // Looked up by name through the global symbol scope, so the call does not pass through
        // this module's import slot; a null result skips the case.
        const auto load = reinterpret_cast<TLoadString>(::dlsym(RTLD_DEFAULT, "LoadStringA"));
        if (load == nullptr) {
            State.SkipWithError("LoadStringA not found by dlsym");
            return;
        }
        const TLookups& lookups = corpus.Hits();
        std::vector<int> positions(lookups.Size());
        // Each hit's position is found before timing with SortFind; if any is absent the case is
        // skipped, since the timed lambda indexes positions without checking.
        for (std::size_t i = 0; i < lookups.Size(); ++i) {
            int position = -1;
            if (!originals.SortFind(lookups.Originals[i], position)) {
                State.SkipWithError("an original of the hits is not in the translator");
                return;
            }
            positions[i] = position;
        }
        const rtl::HINSTANCE module = corpus.Handle();
        char loaded[BufferSize];
        // Loads the string, and only when the loaded text matches the original at the known
        // position in length and bytes copies the translation into LookupBuffer; otherwise it
        // returns the load's length and LookupBuffer keeps its previous contents.
        const auto translate = [&](std::size_t I) {
            int length = load(module, lookups.Identifiers[I], loaded, BufferSize);
            const std::string_view original = originals.StringView(positions[I]);
            if (original.size() == static_cast<std::size_t>(length) &&
                std::memcmp(original.data(), loaded, original.size()) == 0) {
                // The object stored with an original is the index of its translation in the
                // translations list.
                const auto k = static_cast<int>(rtl::ObjectToInt(originals.ObjectAt(positions[I])));
                const std::string_view translation = translations.StringView(k);
                // The copy is cut to BufferSize - 1 bytes to leave room for the terminator, so a
                // longer translation is truncated.
                length = static_cast<int>(std::min(translation.size(), std::size_t{BufferSize} - 1));
                std::memcpy(LookupBuffer, translation.data(), static_cast<std::size_t>(length));
                LookupBuffer[length] = '\0';
            }
            return length;
        };
        const int length = translate(0);
        if (!Checked(State, Mismatch("known position", lookups.Expected[0],
                                     std::string_view(LookupBuffer, length > 0 ? length : 0))))
            return;
        TCursor cursor(lookups.Size());
        for (auto _ : State) {
            benchmark::DoNotOptimize(translate(cursor.Next()));
            benchmark::ClobberMemory();
        }
    });
}

// The copy of the translation alone: the floor under every hit.
void CopyBenchmark(benchmark::State& State, std::size_t Originals)
{
    Guarded(State, [&] {
        const TLookups& lookups = TCorpus::ForSize(Originals).Hits();
        TCursor cursor(lookups.Size());
        for (auto _ : State) {
            // Hits' Expected texts are the translations; the copy relies on each being shorter
            // than the buffer, as nothing truncates it here.
            const std::string_view text = lookups.Expected[cursor.Next()];
            std::memcpy(LookupBuffer, text.data(), text.size());
            LookupBuffer[text.size()] = '\0';
            benchmark::ClobberMemory();
        }
    });
}

// Body is copied into the registered lambda, so the std::function lives as long as the benchmark;
// times are reported in nanoseconds.
void Register(const std::string& Name, std::function<void(benchmark::State&)> Body)
{
    benchmark::RegisterBenchmark(Name.c_str(), [Body](benchmark::State& State) {
        Body(State);
    })->Unit(benchmark::kNanosecond);
}

// E.g. "gettext.hit" and 10000 give "gettext.hit/10000".
std::string Name(const std::string& Contender, std::size_t Originals)
{
    return std::string(Contender).append("/").append(std::to_string(Originals));
}

const char* Outcome(bool Hit)
{
    return Hit ? "hit" : "miss";
}

} // namespace

void RegisterBenchmarks()
{
    // Grouped by corpus and translator count, so that each translator set
    // is built once.
    for (const std::size_t originals : CorpusSizes) {
        // The raw cases run with no translators.
        for (const bool hit : {true, false}) {
            Register(Name(std::string("LoadStringA.") + Outcome(hit) + ".raw", originals),
                     [=](benchmark::State& State) { LoadStringBenchmark(State, originals, 0, hit); });
            Register(Name(std::string("LoadResString.") + Outcome(hit) + ".raw", originals),
                     [=](benchmark::State& State) { LoadResStringBenchmark(State, originals, 0, hit); });
        }
        for (const int translators : {1, 4}) {
            const std::string suffix = translators == 1 ? ".1translator" : ".4translators";
            for (const bool hit : {true, false}) {
                Register(Name(std::string("LoadStringA.") + Outcome(hit) + suffix, originals),
                         [=](benchmark::State& State) { LoadStringBenchmark(State, originals, translators, hit); });
                Register(Name(std::string("LoadResString.") + Outcome(hit) + suffix, originals),
                         [=](benchmark::State& State) { LoadResStringBenchmark(State, originals, translators, hit); });
            }
        }
        // The replaced-slot case is registered for the 10,000 corpus only.
        if (originals == 10'000)
            Register(Name("LoadStringA.slot.translator_off", originals),
                     [=](benchmark::State& State) { PatchedSlotBenchmark(State, originals); });
        Register(Name("LoadStringA.hit.known_position", originals),
                 [=](benchmark::State& State) { KnownPositionBenchmark(State, originals); });
        for (const bool hit : {true, false}) {
            Register(Name(std::string("gettext.") + Outcome(hit), originals),
                     [=](benchmark::State& State) { GettextBenchmark(State, originals, hit); });
            Register(Name(std::string("QTranslator.") + Outcome(hit), originals),
                     [=](benchmark::State& State) { QtBenchmark(State, originals, hit); });
            Register(Name(std::string("lower_bound+copy.") + Outcome(hit), originals),
                     [=](benchmark::State& State) { StdPeerBenchmark<TSortedVectorPeer>(State, originals, hit); });
            Register(Name(std::string("unordered_map+copy.") + Outcome(hit), originals),
                     [=](benchmark::State& State) { StdPeerBenchmark<THashMapPeer>(State, originals, hit); });
        }
        Register(Name("memcpy.hit", originals), [=](benchmark::State& State) { CopyBenchmark(State, originals); });
    }
}

} // namespace PmlBench

// libpmlrun.so, preloaded into a program (LD_PRELOAD): GNU gettext's lookup
// functions, offered to the tables first and passed on to the next
// definition (glibc's) when the tables do not answer, with the same
// arguments, so the program's own catalogs, its text domains, its
// bindtextdomain and its LANGUAGE, LC_ALL and LC_MESSAGES work as before.
//
// The library does nothing that can fail before the first lookup. Then,
// once per process: each replaced function's next definition is resolved
// with dlsym(RTLD_NEXT), and the tables that PHRASEMILL_TABLES names are
// mapped (Catalogs.h); PHRASEMILL_COLLECT names the file that records every
// lookup (Recorder.h). A thread that arrives meanwhile waits; a call made
// from inside that work (the same thread) passes straight on. A fault is
// told once on standard error and the table concerned left out; calls pass
// on as if it were not there.
//
// Threads: after that, a lookup reads one published pointer, hashes its key
// once and probes one index: no lock, no write, no allocation.
#include <pmlrun/Run.h>

#include "Catalogs.h"
#include "Hash.h"
#include "Recorder.h"
#include "Report.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <locale.h>
#include <sched.h>
#include <unistd.h>

#define PMLRUN_EXPORT extern "C" __attribute__((visibility("default")))

namespace pmlrun {

namespace {

// The functions replaced, and textdomain, whose next definition tells a
// lookup without a domain its domain. One row each.
enum TRow {
    RowGettext,
    RowDgettext,
    RowDcgettext,
    RowNgettext,
    RowDngettext,
    RowDcngettext,
    RowInternalDcgettext,
    RowInternalDgettext,
    RowTextdomain,
    RowCount
};
const char* const RowNames[RowCount] = {"gettext",    "dgettext",    "dcgettext",  "ngettext",  "dngettext",
                                        "dcngettext", "__dcgettext", "__dgettext", "textdomain"};
std::atomic<void*> Next[RowCount];

struct TState {
    const TCatalogs* Catalogs = nullptr;
    TRecorder* Recorder = nullptr;
};
// Null until the first lookup has loaded the tables; then never changes.
std::atomic<const TState*> Published{nullptr};

// 0 before the work, Busy | pid of the process doing it (a child forked
// meanwhile sees another pid and does it again), Done after.
constexpr std::uint64_t Busy = 1ULL << 32;
constexpr std::uint64_t Done = 2ULL << 32;
std::atomic<std::uint64_t> Progress{0};
thread_local bool Inside = false;

void ResolveNext()
{
    for (int row = 0; row < RowCount; ++row)
        if (Next[row].load(std::memory_order_relaxed) == nullptr)
            Next[row].store(::dlsym(RTLD_NEXT, RowNames[row]), std::memory_order_relaxed);
}

const TState* Load()
{
    static TState state;
    const char* tables = std::getenv("PHRASEMILL_TABLES");
    state.Catalogs = TCatalogs::Load(tables != nullptr ? tables : "");
    if (const char* collect = std::getenv("PHRASEMILL_COLLECT"); collect != nullptr && *collect != '\0')
        state.Recorder = TRecorder::Open(collect);
    if (state.Catalogs == nullptr)
        Report("out of memory: the tables are left out");
    return &state;
}

// The state, loading it on the first call; null inside that work.
const TState* StartSlow()
{
    if (Inside)
        return nullptr;
    Inside = true;
    // Every thread resolves before it waits: dlsym takes the loader's lock,
    // which a waiting thread may hold (a library's constructor calling
    // gettext while dlopen runs it).
    ResolveNext();
    const std::uint64_t self = Busy | static_cast<std::uint32_t>(::getpid());
    for (;;) {
        std::uint64_t seen = Progress.load(std::memory_order_acquire);
        if (seen == Done)
            break;
        // Free when no one began, or when the one who began is another
        // process: a fork copied the work half-done.
        const bool free = seen == 0 || (seen & 0xffffffffULL) != (self & 0xffffffffULL);
        if (free && Progress.compare_exchange_strong(seen, self, std::memory_order_acq_rel)) {
            Published.store(Load(), std::memory_order_release);
            Progress.store(Done, std::memory_order_release);
            break;
        }
        ::sched_yield();
    }
    Inside = false;
    return Published.load(std::memory_order_acquire);
}

inline const TState* State()
{
    const TState* state = Published.load(std::memory_order_acquire);
    return state != nullptr ? state : StartSlow();
}

template <class TFunction>
TFunction NextOf(TRow Row)
{
    return reinterpret_cast<TFunction>(Next[Row].load(std::memory_order_relaxed));
}

// A lookup's domain: the program's current one when it names none.
const char* DomainOf(const char* Domain)
{
    if (Domain != nullptr)
        return Domain;
    auto textdomain = NextOf<char* (*)(const char*)>(RowTextdomain);
    return textdomain != nullptr ? textdomain(nullptr) : "messages";
}

const TEntry* Find(const TState& State, const char* Domain, const char* Key)
{
    const TCatalogs& catalogs = *State.Catalogs;
    if (catalogs.Empty())
        return nullptr;
    const TIndex* index = catalogs.ForDomain(catalogs.NamesDomains() ? DomainOf(Domain) : nullptr);
    if (index == nullptr)
        return nullptr;
    const std::size_t length = __builtin_strlen(Key);
    return index->Find(Key, length, HashText(Key, length));
}

// The tables' translation of a singular lookup, or null.
const char* Singular(const char* Domain, const char* MsgId, int Category)
{
    const TState* state = State();
    if (state == nullptr || MsgId == nullptr)
        return nullptr;
    if (state->Recorder != nullptr)
        state->Recorder->Record(DomainOf(Domain), MsgId, nullptr);
    if (Category != LC_MESSAGES || state->Catalogs == nullptr)
        return nullptr;
    const TEntry* entry = Find(*state, Domain, MsgId);
    return entry != nullptr ? entry->Single : nullptr;
}

// The tables' form for N of a plural lookup, or null.
const char* Plural(const char* Domain, const char* MsgId, const char* MsgIdPlural, unsigned long N, int Category)
{
    const TState* state = State();
    if (state == nullptr || MsgId == nullptr)
        return nullptr;
    if (state->Recorder != nullptr && MsgIdPlural != nullptr)
        state->Recorder->Record(DomainOf(Domain), MsgId, MsgIdPlural);
    if (Category != LC_MESSAGES || state->Catalogs == nullptr)
        return nullptr;
    const TEntry* entry = Find(*state, Domain, MsgId);
    return entry != nullptr ? PluralForm(*entry, N) : nullptr;
}

// The answer when the next definition could not be found (a call from
// inside the first lookup's own work): the original, as gettext gives it
// without a catalog.
char* Untranslated(const char* MsgId)
{
    return const_cast<char*>(MsgId);
}
char* Untranslated(const char* MsgId, const char* MsgIdPlural, unsigned long N)
{
    return const_cast<char*>(N == 1 ? MsgId : MsgIdPlural);
}

// Loads the Qt translator into a Qt program: libpmlrunqt.so, beside this
// library, registers itself with Qt's start-up hook. Only a check and a
// dlopen here; if it fails, the program runs without it, told once.
__attribute__((constructor)) void LoadQtTranslator()
{
    const char* tables = std::getenv("PHRASEMILL_TABLES");
    const char* collect = std::getenv("PHRASEMILL_COLLECT");
    if ((tables == nullptr || *tables == '\0') && (collect == nullptr || *collect == '\0'))
        return;
    void* core = ::dlopen("libQt6Core.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (core == nullptr)
        return;
    ::dlclose(core);
    Dl_info self;
    if (::dladdr(reinterpret_cast<void*>(&LoadQtTranslator), &self) == 0 || self.dli_fname == nullptr)
        return;
    char path[4096];
    const char* slash = std::strrchr(self.dli_fname, '/');
    const std::size_t directory = slash != nullptr ? static_cast<std::size_t>(slash - self.dli_fname + 1) : 0;
    static const char Name[] = PMLRUN_QT_LIBRARY;
    if (directory + sizeof Name > sizeof path)
        return;
    std::memcpy(path, self.dli_fname, directory);
    std::memcpy(path + directory, Name, sizeof Name);
    if (::dlopen(path, RTLD_NOW | RTLD_LOCAL) == nullptr) {
        const char* error = ::dlerror();
        Report("the Qt translator is left out: ", error != nullptr ? error : path);
    }
}

} // namespace

} // namespace pmlrun

using namespace pmlrun;

PMLRUN_EXPORT char* gettext(const char* MsgId)
{
    if (const char* translation = Singular(nullptr, MsgId, LC_MESSAGES))
        return const_cast<char*>(translation);
    auto next = NextOf<char* (*)(const char*)>(RowGettext);
    return next != nullptr ? next(MsgId) : Untranslated(MsgId);
}

PMLRUN_EXPORT char* dgettext(const char* Domain, const char* MsgId)
{
    if (const char* translation = Singular(Domain, MsgId, LC_MESSAGES))
        return const_cast<char*>(translation);
    auto next = NextOf<char* (*)(const char*, const char*)>(RowDgettext);
    return next != nullptr ? next(Domain, MsgId) : Untranslated(MsgId);
}

PMLRUN_EXPORT char* dcgettext(const char* Domain, const char* MsgId, int Category)
{
    if (const char* translation = Singular(Domain, MsgId, Category))
        return const_cast<char*>(translation);
    auto next = NextOf<char* (*)(const char*, const char*, int)>(RowDcgettext);
    return next != nullptr ? next(Domain, MsgId, Category) : Untranslated(MsgId);
}

PMLRUN_EXPORT char* __dgettext(const char* Domain, const char* MsgId)
{
    if (const char* translation = Singular(Domain, MsgId, LC_MESSAGES))
        return const_cast<char*>(translation);
    auto next = NextOf<char* (*)(const char*, const char*)>(RowInternalDgettext);
    return next != nullptr ? next(Domain, MsgId) : Untranslated(MsgId);
}

PMLRUN_EXPORT char* __dcgettext(const char* Domain, const char* MsgId, int Category)
{
    if (const char* translation = Singular(Domain, MsgId, Category))
        return const_cast<char*>(translation);
    auto next = NextOf<char* (*)(const char*, const char*, int)>(RowInternalDcgettext);
    return next != nullptr ? next(Domain, MsgId, Category) : Untranslated(MsgId);
}

PMLRUN_EXPORT char* ngettext(const char* MsgId, const char* MsgIdPlural, unsigned long N)
{
    if (const char* translation = Plural(nullptr, MsgId, MsgIdPlural, N, LC_MESSAGES))
        return const_cast<char*>(translation);
    auto next = NextOf<char* (*)(const char*, const char*, unsigned long)>(RowNgettext);
    return next != nullptr ? next(MsgId, MsgIdPlural, N) : Untranslated(MsgId, MsgIdPlural, N);
}

PMLRUN_EXPORT char* dngettext(const char* Domain, const char* MsgId, const char* MsgIdPlural, unsigned long N)
{
    if (const char* translation = Plural(Domain, MsgId, MsgIdPlural, N, LC_MESSAGES))
        return const_cast<char*>(translation);
    auto next = NextOf<char* (*)(const char*, const char*, const char*, unsigned long)>(RowDngettext);
    return next != nullptr ? next(Domain, MsgId, MsgIdPlural, N) : Untranslated(MsgId, MsgIdPlural, N);
}

PMLRUN_EXPORT char* dcngettext(const char* Domain, const char* MsgId, const char* MsgIdPlural, unsigned long N,
                               int Category)
{
    if (const char* translation = Plural(Domain, MsgId, MsgIdPlural, N, Category))
        return const_cast<char*>(translation);
    auto next = NextOf<char* (*)(const char*, const char*, const char*, unsigned long, int)>(RowDcngettext);
    return next != nullptr ? next(Domain, MsgId, MsgIdPlural, N, Category) : Untranslated(MsgId, MsgIdPlural, N);
}

PMLRUN_EXPORT const char* phrasemill_run_translate(const char* Key, long N)
{
    const TState* state = State();
    if (state == nullptr || Key == nullptr || state->Catalogs == nullptr)
        return nullptr;
    const TIndex* index = state->Catalogs->ForDomain(nullptr);
    if (index == nullptr)
        return nullptr;
    const std::size_t length = __builtin_strlen(Key);
    const TEntry* entry = index->Find(Key, length, HashText(Key, length));
    if (entry == nullptr)
        return nullptr;
    if (N >= 0)
        if (const char* form = PluralForm(*entry, static_cast<unsigned long>(N)))
            return form;
    return entry->Single;
}

PMLRUN_EXPORT void phrasemill_run_record(const char* Key, const char* Plural)
{
    const TState* state = State();
    if (state != nullptr && state->Recorder != nullptr && Key != nullptr)
        state->Recorder->Record("", Key, Plural);
}

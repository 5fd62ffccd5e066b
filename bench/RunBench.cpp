// pmlrunbench: what the preloaded library of `phrasemill run` costs a
// program, beside glibc in one run. It writes a catalog for glibc and a
// table of the same messages, then starts itself with libpmlrun.so
// preloaded and times, in that one process:
//   - a lookup the table answers (dcgettext through the library) against
//     glibc's own dcgettext answering the same message from its .mo;
//   - a lookup the table does not hold, which falls through to glibc,
//     against glibc's own for the same message;
// then the program's start-up without a table, through `phrasemill run`
// with a PO table of 32,768 entries (compiled at each start), and with the
// compiled table named in PHRASEMILL_TABLES. Plain timing, no asserts.
//
// Usage: pmlrunbench PHRASEMILL LIBPMLRUN
#include "UiStrings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <libintl.h>
#include <locale.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int Messages = 10000; // the first half in the table, all in the catalog
constexpr int StartMessages = 32768;

std::string PoString(const std::string& Text)
{
    std::string quoted = "\"";
    for (const char c : Text) {
        if (c == '"' || c == '\\' || c == '\n')
            quoted.push_back('\\');
        quoted.push_back(c == '\n' ? 'n' : c);
    }
    quoted.push_back('"');
    return quoted;
}

void WritePo(const std::string& File, const std::vector<std::string>& Originals, std::size_t From, std::size_t To,
             const char* Mark)
{
    std::ofstream out(File);
    out << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    for (std::size_t i = From; i < To; ++i)
        out << "msgid " << PoString(Originals[i]) << "\nmsgstr "
            << PoString(std::string(Mark).append(PmlBench::PseudoTranslate(Originals[i]))) << "\n\n";
}

std::vector<std::string> Originals(int Count)
{
    PmlBench::TUiStringGenerator generator;
    std::vector<std::string> originals;
    for (int i = 0; i < Count; ++i)
        originals.push_back(generator.Next());
    return originals;
}

int Shell(const std::string& Command)
{
    const int status = std::system(Command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double CpuNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e9 + now.tv_nsec;
}

using TDcgettext = char* (*)(const char*, const char*, int);

// The median over 7 rounds of CPU time per lookup of Keys through Lookup.
double Time(TDcgettext Lookup, const std::vector<const char*>& Keys)
{
    std::vector<double> rounds;
    std::size_t sink = 0;
    for (int round = 0; round < 7; ++round) {
        const double start = CpuNanoseconds();
        constexpr int Passes = 40;
        for (int pass = 0; pass < Passes; ++pass)
            for (const char* key : Keys)
                sink += static_cast<unsigned char>(*Lookup("pmlbench", key, LC_MESSAGES));
        rounds.push_back((CpuNanoseconds() - start) / (Passes * static_cast<double>(Keys.size())));
    }
    if (sink == 1)
        std::printf(" ");
    std::sort(rounds.begin(), rounds.end());
    return rounds[3];
}

int Measure(const char* LocaleDir)
{
    setlocale(LC_ALL, "");
    bindtextdomain("pmlbench", LocaleDir);
    const std::vector<std::string> originals = Originals(Messages);
    void* libc = dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
    auto glibc = reinterpret_cast<TDcgettext>(dlvsym(libc, "dcgettext", "GLIBC_2.2.5"));
    TDcgettext preloaded = dcgettext; // the preloaded library's, which comes first
    std::vector<const char*> inTable, notInTable;
    for (int i = 0; i < Messages; ++i)
        (i < Messages / 2 ? inTable : notInTable).push_back(originals[static_cast<std::size_t>(i)].c_str());
    PmlBench::TRandom random(7);
    for (auto* keys : {&inTable, &notInTable})
        for (std::size_t i = keys->size(); i > 1; --i)
            std::swap((*keys)[i - 1], (*keys)[random.Below(i)]);
    // Each contender must answer as expected before it is timed.
    const bool right = std::strncmp(preloaded("pmlbench", inTable[0], LC_MESSAGES), "T:", 2) == 0 &&
                       std::strncmp(glibc("pmlbench", inTable[0], LC_MESSAGES), "C:", 2) == 0 &&
                       std::strncmp(preloaded("pmlbench", notInTable[0], LC_MESSAGES), "C:", 2) == 0;
    if (!right) {
        std::printf("the lookups do not answer as expected: is the table preloaded and the catalog found?\n");
        return 1;
    }
    const double tableHit = Time(preloaded, inTable);
    const double glibcHit = Time(glibc, inTable);
    const double fallThrough = Time(preloaded, notInTable);
    const double glibcOwn = Time(glibc, notInTable);
    // glibc's own time moves by more than the difference from round to
    // round: the cost of falling through is the median of the differences
    // of rounds run one right after the other.
    std::vector<double> differences;
    for (int pair = 0; pair < 9; ++pair)
        differences.push_back(Time(preloaded, notInTable) - Time(glibc, notInTable));
    std::sort(differences.begin(), differences.end());
    const double extra = differences[4];
    // What the library adds before it passes a lookup on, timed alone: the
    // same search of the tables, through the call it exports for Qt.
    using TTranslate = const char* (*)(const char*, long);
    auto search = reinterpret_cast<TTranslate>(dlsym(RTLD_DEFAULT, "phrasemill_run_translate"));
    std::vector<double> rounds;
    std::size_t misses = 0;
    for (int round = 0; round < 7; ++round) {
        const double start = CpuNanoseconds();
        for (int pass = 0; pass < 40; ++pass)
            for (const char* key : notInTable)
                misses += search(key, -1) == nullptr;
        rounds.push_back((CpuNanoseconds() - start) / (40.0 * static_cast<double>(notInTable.size())));
    }
    std::sort(rounds.begin(), rounds.end());
    const double ownPart = rounds[3];
    std::printf("%-52s %8.1f ns\n", "hit, answered by the table (libpmlrun.so)", tableHit);
    std::printf("%-52s %8.1f ns\n", "the same message, glibc's dcgettext from its .mo", glibcHit);
    std::printf("%-52s %8.1f ns\n", "miss, through the table to glibc", fallThrough);
    std::printf("%-52s %8.1f ns\n", "the same message, glibc's dcgettext alone", glibcOwn);
    std::printf("%-52s %8.1f ns (%zu misses)\n", "the library's own part of a miss, timed alone", ownPart, misses);
    std::printf("target run: table hit / glibc hit = %.2f (<= 1): %s\n", tableHit / glibcHit,
                tableHit <= glibcHit ? "met" : "MISSED");
    std::printf("fall-through - glibc's own, median of paired rounds: %.1f ns (as noisy as glibc's own time)\n", extra);
    std::printf("target run: the library's part of a fall-through = %.1f ns (<= 20 ns): %s\n", ownPart,
                ownPart <= 20 ? "met" : "MISSED");
    return 0;
}

// One lookup, as a program's start does: the tables load then.
int Once()
{
    setlocale(LC_ALL, "");
    return gettext("Hello")[0] == '\0';
}

double StartMilliseconds(const std::string& Command)
{
    std::vector<double> runs;
    for (int i = 0; i < 11; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (Shell(Command) != 0)
            return -1;
        runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(runs.begin(), runs.end());
    return runs[5];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--measure") == 0)
        return Measure(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "--once") == 0)
        return Once();
    if (argc != 3) {
        std::fprintf(stderr, "usage: pmlrunbench PHRASEMILL LIBPMLRUN\n");
        return 2;
    }
    const std::string phrasemill = argv[1];
    const std::string library = argv[2];
    char work[] = "/tmp/pmlrunbench-XXXXXX";
    if (mkdtemp(work) == nullptr)
        return 2;
    const std::string dir = work;
    const std::vector<std::string> originals = Originals(StartMessages);
    WritePo(dir + "/catalog.po", originals, 0, Messages, "C:");
    WritePo(dir + "/table.po", originals, 0, Messages / 2, "T:");
    WritePo(dir + "/big.po", originals, 0, StartMessages, "T:");
    const std::string program = argv[0];
    const std::string self = "'" + program + "'";
    const bool made = Shell("mkdir -p " + dir + "/de/LC_MESSAGES && msgfmt -o " + dir + "/de/LC_MESSAGES/pmlbench.mo " +
                            dir + "/catalog.po && msgfmt -o " + dir + "/table.mo " + dir + "/table.po && msgfmt -o " +
                            dir + "/big.mo " + dir + "/big.po") == 0;
    int status = 1;
    if (made) {
        std::printf("== gettext lookups through libpmlrun.so beside glibc's, 5,000 messages each, median CPU time\n");
        std::fflush(stdout);
        status = Shell("LC_ALL=C.UTF-8 LANGUAGE=de LD_PRELOAD='" + library + "' PHRASEMILL_TABLES=" + dir +
                       "/table.mo " + self + " --measure " + dir);
        std::printf("\n== Start-up of a program that looks up one message, median of 11 starts (wall time)\n");
        const double plain = StartMilliseconds(self + " --once");
        const double throughRun =
            StartMilliseconds("'" + phrasemill + "' run " + dir + "/big.po -- " + self + " --once");
        const double mapped =
            StartMilliseconds("LD_PRELOAD='" + library + "' PHRASEMILL_TABLES=" + dir + "/big.mo " + self + " --once");
        std::printf("%-60s %8.1f ms\n", "without a table", plain);
        std::printf("%-60s %8.1f ms\n", "phrasemill run with a PO table of 32,768 entries", throughRun);
        std::printf("%-60s %8.1f ms\n", "the same table compiled, named in PHRASEMILL_TABLES", mapped);
    }
    Shell("rm -rf " + dir);
    return status;
}

// pmlfilebench: the translation files' operations (SaveTo, LoadFrom,
// TranslateTo, TranslateFrom) at growing sizes, side by side with GNU
// gettext's msgmerge and msgfmt on the same entries.
//
//   pmlfilebench [--sizes N,N,...] [--gettext-sizes N,...] [--runs R] [--large-runs R]
//
// Every figure is the median wall time of R runs, file reading and writing
// included; the gettext tools run as processes (spawn and wait). Sizes of
// 1,000,000 and more run --large-runs times (default 1).
#include "ExternalTool.h"
#include "FileWorkloads.h"
#include "TempDir.h"

#include <Pml/Phrasemill.h>
#include <sys/resource.h>
#include <rtl/Component.h>
#include <rtl/Files.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace PmlBench;

struct TOptions {
    std::vector<std::size_t> Sizes = {1'000, 10'000, 100'000, 1'000'000};
    std::vector<std::size_t> GettextSizes = {100'000};
    int Runs = 3;
    int LargeRuns = 1;
};

constexpr std::size_t LargeSize = 1'000'000;
constexpr std::size_t TargetSize = 100'000;
// From the smallest size to the largest, n log n work per entry grows by
// log(largest) / log(smallest) (2 from 1,000 to 1,000,000) and quadratic
// work per entry by largest / smallest (1,000). The bound allows four times
// the n log n figure: the step where the table stops fitting in the caches
// (10,000 to 100,000) alone costs about twice.
constexpr double GrowthAllowance = 4.0;

const char* const Operations[] = {"SaveTo", "LoadFrom", "TranslateTo", "TranslateFrom", "msgmerge", "msgfmt"};

std::vector<std::size_t> ParseSizes(const char* Text)
{
    std::vector<std::size_t> sizes;
    std::stringstream in(Text);
    std::string item;
    while (std::getline(in, item, ','))
        sizes.push_back(std::stoul(item));
    return sizes;
}

void WriteBytes(const std::string& File, const std::string& Bytes)
{
    std::ofstream out(File, std::ios::binary | std::ios::trunc);
    out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!out.flush())
        throw std::runtime_error("cannot write " + File);
}

double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    const std::size_t middle = Values.size() / 2;
    return Values.size() % 2 ? Values[middle] : (Values[middle - 1] + Values[middle]) / 2;
}

// Wall time is what the targets ask for; on a loaded machine it mostly
// measures the wait for a CPU, so growth is judged on CPU time, which
// counts this process and the tools it waited for alike.
struct TTiming {
    double Wall = 0; // ms
    double Cpu = 0;  // ms, user and system
};

double CpuMs()
{
    double total = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage usage{};
        ::getrusage(who, &usage);
        for (const timeval& t : {usage.ru_utime, usage.ru_stime})
            total += static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    }
    return total;
}

// Medians of Runs calls of Timed, each after an untimed Prepare.
TTiming Measure(int Runs, const std::function<void()>& Prepare, const std::function<void()>& Timed)
{
    std::vector<double> walls, cpus;
    for (int run = 0; run < Runs; ++run) {
        Prepare();
        const double cpuStart = CpuMs();
        const auto start = std::chrono::steady_clock::now();
        Timed();
        walls.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        cpus.push_back(CpuMs() - cpuStart);
    }
    return {Median(walls), Median(cpus)};
}

// A form named TableOwner with a translator of TableLocale; the form frees
// the translator.
struct TTableForm {
    rtl::TComponent Form{nullptr};
    Pml::TPhrasemill* Translator;

    TTableForm() : Translator(new Pml::TPhrasemill(&Form))
    {
        Form.SetName(TableOwner);
        Translator->SetLocale(TableLocale);
    }

    // Ascending order keeps every insert an append.
    void Fill(const TFileStrings& Strings, std::size_t Entries, bool Translated)
    {
        std::vector<std::size_t> order(Entries);
        for (std::size_t i = 0; i < Entries; ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](std::size_t A, std::size_t B) { return Strings.Original(A) < Strings.Original(B); });
        for (const std::size_t i : order)
            Translator->SetTranslation(Strings.Original(i), Translated ? Strings.Translation(i) : std::string());
    }
};

using TTimes = std::map<std::string, TTiming>; // by operation

TTimes MeasureSize(const TFileStrings& Strings, std::size_t Entries, bool WithGettext, int Runs, const std::string& Dir)
{
    const TFileWorkload workload = MakeFileWorkload(Strings, Entries, Dir);
    const std::string properties = Dir + "/texts.txt";
    const std::string dictionary = Dir + "/dictionary.txt";
    TTimes times;
    const auto nothing = [] {};

    {
        TTableForm table;
        table.Fill(Strings, Entries, true);
        times["SaveTo"] = Measure(
            Runs, [&] { WriteBytes(properties, workload.Properties); }, [&] { table.Translator->SaveTo(properties); });
        times["TranslateTo"] = Measure(
            Runs, [&] { WriteBytes(dictionary, workload.Dictionary); },
            [&] { table.Translator->TranslateTo(dictionary); });
    }
    {
        // The file the last save left: the table's 2N lines and the N others.
        std::unique_ptr<TTableForm> table;
        times["LoadFrom"] = Measure(
            Runs, [&] { table = std::make_unique<TTableForm>(); },
            [&] {
                if (!table->Translator->LoadFrom(properties))
                    throw std::runtime_error("LoadFrom found no file");
            });
    }
    {
        // The dictionary the last export left: the table's N lines and the
        // N / 2 strangers.
        TTableForm table;
        table.Fill(Strings, Entries, false);
        times["TranslateFrom"] = Measure(Runs, nothing, [&] {
            if (!table.Translator->TranslateFrom(dictionary))
                throw std::runtime_error("TranslateFrom found no file");
        });
    }
    if (WithGettext) {
        const std::string oldCatalog = Dir + "/old.po";
        const std::string templ = Dir + "/new.pot";
        const std::string translated = Dir + "/table.po";
        WriteBytes(oldCatalog, workload.OldCatalog);
        WriteBytes(templ, workload.Template);
        WriteBytes(translated, workload.TranslatedCatalog);
        times["msgmerge"] = Measure(Runs, nothing, [&] {
            RunTool({PMLBENCH_MSGMERGE, "--quiet", "--no-fuzzy-matching", "-o", Dir + "/merged.po", oldCatalog, templ});
        });
        times["msgfmt"] = Measure(Runs, nothing, [&] {
            RunTool({PMLBENCH_MSGFMT, "-o", Dir + "/table.mo", translated});
        });
    }
    return times;
}

using TPart = double TTiming::*;

std::string Cell(const TTimes& Times, const char* Operation, TPart Part, double Scale = 1.0, int Precision = 1)
{
    const auto found = Times.find(Operation);
    if (found == Times.end())
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", Precision, found->second.*Part * Scale);
    return text;
}

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

void PrintTables(const std::vector<std::size_t>& Sizes, const std::map<std::size_t, TTimes>& Results)
{
    // Per entry: CPU time in microseconds, so the milliseconds scaled by
    // 1000 / size.
    struct TTable {
        const char* Title;
        TPart Part;
        bool PerEntry;
        int Precision;
    };
    const TTable tables[] = {
        {"wall ms", &TTiming::Wall, false, 1},
        {"CPU ms", &TTiming::Cpu, false, 1},
        {"CPU time per entry (us)", &TTiming::Cpu, true, 3},
    };
    for (const TTable& table : tables) {
        std::printf("\n== %s\n%10s", table.Title, "entries");
        for (const char* operation : Operations)
            std::printf(" %14s", operation);
        std::printf("\n");
        for (const std::size_t size : Sizes) {
            const double scale = table.PerEntry ? 1000.0 / static_cast<double>(size) : 1.0;
            std::printf("%10zu", size);
            for (const char* operation : Operations)
                std::printf(" %14s", Cell(Results.at(size), operation, table.Part, scale, table.Precision).c_str());
            std::printf("\n");
        }
    }
}

// Time ratios between consecutive sizes, beside what n log n predicts;
// returns the verdict lines.
std::vector<std::string> PrintGrowth(const std::vector<std::size_t>& Sizes,
                                     const std::map<std::size_t, TTimes>& Results)
{
    std::printf("\n== Growth: CPU time at the larger size / at the smaller (n log n predicts the first column)\n");
    std::printf("%22s %8s", "step", "nlogn");
    for (int i = 0; i < 4; ++i)
        std::printf(" %14s", Operations[i]);
    std::printf("\n");

    for (std::size_t i = 1; i < Sizes.size(); ++i) {
        const double a = static_cast<double>(Sizes[i - 1]), b = static_cast<double>(Sizes[i]);
        std::printf("%10zu -> %8zu %8.1f", Sizes[i - 1], Sizes[i], b * std::log(b) / (a * std::log(a)));
        for (int k = 0; k < 4; ++k) {
            const double ratio =
                Results.at(Sizes[i]).at(Operations[k]).Cpu / Results.at(Sizes[i - 1]).at(Operations[k]).Cpu;
            std::printf(" %14.1f", ratio);
        }
        std::printf("\n");
    }
    std::vector<std::string> verdicts;
    if (Sizes.size() < 2)
        return verdicts;
    const double small = static_cast<double>(Sizes.front()), large = static_cast<double>(Sizes.back());
    const double nLogN = std::log(large) / std::log(small);
    for (int k = 0; k < 4; ++k) {
        const double perEntry = (Results.at(Sizes.back()).at(Operations[k]).Cpu / large) /
                                (Results.at(Sizes.front()).at(Operations[k]).Cpu / small);
        char line[240];
        std::snprintf(line, sizeof line,
                      "target growth %-13s %zu..%zu: CPU per entry x%.2f (n log n x%.1f, n^2 x%.0f; < x%.1f)  %s",
                      Operations[k], Sizes.front(), Sizes.back(), perEntry, nLogN, large / small,
                      GrowthAllowance * nLogN, perEntry < GrowthAllowance * nLogN ? "PASS" : "FAIL");
        verdicts.push_back(line);
    }
    return verdicts;
}

std::string Target(const TTimes& Times, const char* Ours, const char* Theirs)
{
    const TTiming ours = Times.at(Ours), theirs = Times.at(Theirs);
    char line[240];
    std::snprintf(line, sizeof line, "target %s / %s at %zu: wall %.1f ms / %.1f ms = %.3f (< 1)  %s  (CPU %.3f)", Ours,
                  Theirs, TargetSize, ours.Wall, theirs.Wall, ours.Wall / theirs.Wall,
                  ours.Wall < theirs.Wall ? "PASS" : "FAIL", ours.Cpu / theirs.Cpu);
    return line;
}

} // namespace

int main(int argc, char** argv)
{
    TOptions options;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (hasValue && std::strcmp(argv[i], "--sizes") == 0)
            options.Sizes = ParseSizes(argv[++i]);
        else if (hasValue && std::strcmp(argv[i], "--gettext-sizes") == 0)
            options.GettextSizes = ParseSizes(argv[++i]);
        else if (hasValue && std::strcmp(argv[i], "--runs") == 0)
            options.Runs = std::atoi(argv[++i]);
        else if (hasValue && std::strcmp(argv[i], "--large-runs") == 0)
            options.LargeRuns = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: %s [--sizes N,N,...] [--gettext-sizes N,...] [--runs R] [--large-runs R]\n",
                         argv[0]);
            return 2;
        }
    }
    std::sort(options.Sizes.begin(), options.Sizes.end());
    try {
        const TFileStrings strings(options.Sizes.back());
        const pmltest::TTempDir dir;
        std::map<std::size_t, TTimes> results;
        std::printf("== Translation files: medians of %d runs (%d at %zu and more), load average %s\n", options.Runs,
                    options.LargeRuns, LargeSize, LoadAverage().c_str());
        std::fflush(stdout);
        for (const std::size_t size : options.Sizes) {
            const bool withGettext =
                std::find(options.GettextSizes.begin(), options.GettextSizes.end(), size) != options.GettextSizes.end();
            results[size] = MeasureSize(strings, size, withGettext,
                                        size >= LargeSize ? options.LargeRuns : options.Runs, dir.Path().string());
            std::fprintf(stderr, "measured %zu entries\n", size);
        }
        PrintTables(options.Sizes, results);
        std::vector<std::string> targets = PrintGrowth(options.Sizes, results);
        const auto atTarget = results.find(TargetSize);
        if (atTarget != results.end() && atTarget->second.count("msgmerge")) {
            targets.push_back(Target(atTarget->second, "TranslateTo", "msgmerge"));
            targets.push_back(Target(atTarget->second, "LoadFrom", "msgfmt"));
        }
        std::printf("\nload average at the end %s\n\n== Targets\n", LoadAverage().c_str());
        for (const std::string& line : targets)
            std::printf("%s\n", line.c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pmlfilebench: %s\n", error.what());
        return 1;
    }
    return 0;
}

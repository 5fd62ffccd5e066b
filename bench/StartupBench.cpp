// pmlstartbench: what it costs to have a translator ready at start, in
// every format a table travels in, beside a program's first gettext lookup
// in a catalog of the same strings.
//
//   pmlstartbench [--sizes N,N,...] [--runs R]
//
// For each size (default 4,000 and 32,000 entries) it writes one table as a
// text form, a binary form, a properties file, a dictionary and a PO file,
// and compiles the PO file with msgfmt. Then, R times each (default 11),
// interleaved so that every contender meets the same load: pmlready makes
// a translator ready from each file in a fresh process and looks one
// string up; pmlgettextready makes gettext's first lookup in the compiled
// catalog; msgfmt compiles the PO file; phrasemill lists the forms and
// prints its version. Every figure is a median.
//
// Targets at 32,000 entries (forms read as tables, the properties file, the
// dictionary): ready in at most 0.25 us an entry; the whole process that
// reads a form and looks one string up within 3 times the gettext process;
// the peak memory the reading adds no more than twice the file plus the
// finished table.
#include "ExternalTool.h"
#include "FileWorkloads.h"
#include "TempDir.h"

#include <Pml/Literals.h>
#include <Pml/Phrasemill.h>

#include <rtl/Application.h>
#include <rtl/FormFiles.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace PmlBench;

// Size at which the targets are judged; every other size only prints its figures.
constexpr std::size_t TargetSize = 32'000;
// Ready time allowed per entry in microseconds: at 32,000 entries that is 8,000 us, or 8 ms, in
// all.
constexpr double TargetPerEntryUs = 0.25;
constexpr double TargetProcessRatio = 3.0;

std::string Here; // the directory of the benchmark programs

std::string Program(const char* Name)
{
    // Here must already be set by main, or the path comes out as "/" followed by the name.
    return Here + "/" + Name;
}

void WriteBytes(const std::string& File, const std::string& Bytes)
{
    // A file that cannot be opened or written leaves the stream failed, so the flush check throws
    // and the run stops instead of timing a partial file.
    std::ofstream out(File, std::ios::binary | std::ios::trunc);
    out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!out.flush())
        throw std::runtime_error("cannot write " + File);
}

// Takes its own copy so the caller's samples keep their run order; odd counts give the middle
// value, even counts the mean of the two middle ones, e.g. {1, 5, 3, 9} sorts to 1, 3, 5, 9 and
// gives (3 + 5) / 2 = 4.
double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    const std::size_t middle = Values.size() / 2;
    return Values.size() % 2 ? Values[middle] : (Values[middle - 1] + Values[middle]) / 2;
}

std::string LoadAverage()
{
    // The first three fields of /proc/loadavg are the 1, 5 and 15 minute load averages; if the
    // file cannot be read the fields stay empty.
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

// The files of one size.
struct TFiles {
    std::size_t Entries = 0;
    std::string Dir;
    // Paths of the written files, all under Dir; GettextDir is the root of the compiled catalog's
    // locale tree.
    std::string TextForm, BinaryForm, Properties, Dictionary, Originals, Po, GettextDir;
    std::string Original;    // looked up
    // Set by MakeFiles from the entry at index Entries / 2, and checked against what each
    // contender prints.
    std::size_t Translation; // its translation's length
};

// Writes the first Entries strings once in every format under Dir and returns their paths; the
// compiled catalog comes from running msgfmt here, outside any timing.
TFiles MakeFiles(const TFileStrings& Strings, std::size_t Entries, const std::string& Dir)
{
    TFiles files;
    files.Entries = Entries;
    files.Dir = Dir;
    std::filesystem::create_directories(Dir);
    files.TextForm = Dir + "/form.txt";
    files.BinaryForm = Dir + "/form.bin";
    files.Properties = Dir + "/texts.txt";
    files.Dictionary = Dir + "/dictionary.txt";
    files.Originals = Dir + "/originals.txt";
    files.Po = Dir + "/table.po";
    files.GettextDir = Dir + "/gettext";
    // The looked-up string is the middle one by index, e.g. index 16,000 at 32,000 entries.
    files.Original = Strings.Original(Entries / 2);
    files.Translation = Strings.Translation(Entries / 2).size();

    // The table as a designer saves it: a form holding its translator.
    rtl::TForm form(nullptr);
    form.SetName("Form1");
    auto* translator = new Pml::TPhrasemill(&form);
    translator->SetName("Phrasemill1");
    translator->SetLocale(TableLocale);
    // The table is filled, and the originals file written, in ascending order of original, so both
    // hold the strings in the same order.
    std::vector<std::size_t> order(Entries);
    for (std::size_t i = 0; i < Entries; ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t A, std::size_t B) { return Strings.Original(A) < Strings.Original(B); });
    {
        // The batch lives only while the loop runs; its scope closes before any file is written
        // from the translator.
        const Pml::TTable::TBatch batch(translator->Table());
        for (const std::size_t i : order)
            translator->SetTranslation(Strings.Original(i), Strings.Translation(i));
    }
    // The same form, with the same table, is written in both form formats.
    rtl::WriteComponentResFile(files.TextForm, &form, rtl::TFormFormat::Text);
    rtl::WriteComponentResFile(files.BinaryForm, &form, rtl::TFormFormat::Binary);
    std::filesystem::remove(files.Properties);
    translator->SaveTo(files.Properties);
    std::filesystem::remove(files.Dictionary);
    translator->TranslateTo(files.Dictionary);
    // One original per line, passed through Pml::WriteString and ended with CR LF; pmlready gets
    // this file as an extra argument in dictionary mode.
    std::string originals;
    for (const std::size_t i : order)
        originals += Pml::WriteString(Strings.Original(i)) + "\r\n";
    WriteBytes(files.Originals, originals);
    // The PO file holds the same strings and count as the table.
    WriteBytes(files.Po, MakeFileWorkload(Strings, Entries, Dir).TranslatedCatalog);
    // The locale "xx" and domain "pmlstart" in this path are the ones the gettext contender is
    // started with.
    std::filesystem::create_directories(files.GettextDir + "/xx/LC_MESSAGES");
    RunTool({PMLBENCH_MSGFMT, "-o", files.GettextDir + "/xx/LC_MESSAGES/pmlstart.mo", files.Po});
    return files;
}

// One contender: how to run it, and what its runs gave.
struct TContender {
    std::string Name;
    // Also the file whose size is shown in the table and used in the memory limit.
    std::string File; // the file it reads, for its size; empty for none
    // Full argument list; for pmlready the second element is the mode, which RunOnce reads.
    std::vector<std::string> Command;
    bool Reports = false; // pmlready: prints its own figures
    // One value per timed run; ReadyUs, GrowthKb and TableBytes are filled only for contenders
    // that report.
    std::vector<double> ReadyUs, WallMs, CpuMs, GrowthKb, TableBytes;
};

// Runs the command once, keeps its wall and CPU time, then checks the printed translation length;
// a wrong length throws, which ends the whole benchmark.
void RunOnce(TContender& Contender, std::size_t ExpectedLength)
{
    const TProcessRun run = RunMeasured(Contender.Command);
    Contender.WallMs.push_back(run.WallMs);
    Contender.CpuMs.push_back(run.CpuMs);
    std::istringstream out(run.Output);
    if (!Contender.Reports) {
        int length = 0;
        // Output that does not start with a number, or a negative number, is not checked, so
        // msgfmt and phrasemill runs pass without printing a length.
        if ((out >> length) && length >= 0 && static_cast<std::size_t>(length) != ExpectedLength)
            throw std::runtime_error(Contender.Name + " found a translation of the wrong length");
        return;
    }
    double ready = 0;
    long before = 0, after = 0;
    std::size_t table = 0;
    int length = 0;
    // pmlready must print five whitespace-separated fields: ready time in us, memory before and
    // after, table bytes and translation length; a missing field throws with the whole output.
    if (!(out >> ready >> before >> after >> table >> length))
        throw std::runtime_error(Contender.Name + " printed: " + run.Output);
    // Mode "none" loads nothing, so its length is not checked.
    if (Contender.Command[1] != "none" && (length < 0 || static_cast<std::size_t>(length) != ExpectedLength))
        throw std::runtime_error(Contender.Name + " did not translate (" + std::to_string(length) + ")");
    Contender.ReadyUs.push_back(ready);
    // The difference of the two memory figures, shown in the peak+ KB column.
    Contender.GrowthKb.push_back(static_cast<double>(after - before));
    Contender.TableBytes.push_back(static_cast<double>(table));
}

std::string Cell(double Value, int Precision = 1)
{
    char text[32];
    // Fixed decimals, e.g. Cell(3.14159, 2) gives "3.14".
    std::snprintf(text, sizeof text, "%.*f", Precision, Value);
    return text;
}

double FileKb(const std::string& File)
{
    // Empty paths count as 0 KB; otherwise bytes / 1024, e.g. 40,960 bytes give 40.0.
    return File.empty() ? 0 : static_cast<double>(std::filesystem::file_size(File)) / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::size_t> sizes = {4'000, 32'000};
    int runs = 11;
    // A flag without a value, or any other argument, prints the usage and exits with 2.
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (hasValue && std::strcmp(argv[i], "--sizes") == 0) {
            sizes.clear();
            // "--sizes 1000,8000" replaces the default sizes with those two.
            std::stringstream in(argv[++i]);
            for (std::string item; std::getline(in, item, ',');)
                sizes.push_back(std::stoul(item));
        } else if (hasValue && std::strcmp(argv[i], "--runs") == 0) {
            // Zero, negative or non-numeric run counts become 1.
            runs = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: %s [--sizes N,N,...] [--runs R]\n", argv[0]);
            return 2;
        }
    }
    // The helper programs are looked up next to this executable, wherever it is started from.
    Here = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    try {
        // Strings are made once for the largest size; each size uses the entries with indices
        // below it.
        const TFileStrings strings(*std::max_element(sizes.begin(), sizes.end()));
        // Each size gets its own subdirectory named by its number, e.g. "32000".
        const pmltest::TTempDir dir;
        std::vector<std::string> targets;
        std::printf("== Start-up: a translator ready from each format, beside gettext's first lookup "
                    "(medians of %d fresh processes each), load average %s\n",
                    runs, LoadAverage().c_str());
        for (const std::size_t size : sizes) {
            const TFiles files = MakeFiles(strings, size, dir.File(std::to_string(size)));
            // Builds a reporting pmlready contender: program, mode, file, the looked-up original,
            // and in dictionary mode also the originals file.
            const auto ready = [&](const std::string& Name, const std::string& Mode, const std::string& File) {
                // Aggregate order: Name, File, Command, Reports, then the five sample vectors
                // empty.
                TContender contender{Name, File, {Program("pmlready"), Mode, File, files.Original}, true, {}, {}, {},
                                     {},   {}};
                if (Mode == "dictionary")
                    contender.Command.push_back(files.Originals);
                return contender;
            };
            // The order here is both the run order within a round and the row order of the table.
            std::vector<TContender> contenders = {
                ready("text form", "form", files.TextForm),
                ready("binary form", "form", files.BinaryForm),
                ready("text form, application", "app", files.TextForm),
                ready("binary form, application", "app", files.BinaryForm),
                ready("properties file", "properties", files.Properties),
                ready("dictionary", "dictionary", files.Dictionary),
                ready("PO (libgettextpo)", "po", files.Po),
                ready("process alone", "none", ""),
                {"gettext, first lookup",
                 files.GettextDir + "/xx/LC_MESSAGES/pmlstart.mo",
                 {Program("pmlgettextready"), files.GettextDir, "pmlstart", files.Original},
                 false,
                 {},
                 {},
                 {},
                 {},
                 {}},
                {"msgfmt",
                 files.Po,
                 {PMLBENCH_MSGFMT, "-o", files.Dir + "/scratch.mo", files.Po},
                 false,
                 {},
                 {},
                 {},
                 {},
                 {}},
            };
#ifdef PMLBENCH_PHRASEMILL
            contenders.push_back({"phrasemill list, text form",
                                  files.TextForm,
                                  {PMLBENCH_PHRASEMILL, "list", files.TextForm},
                                  false,
                                  {},
                                  {},
                                  {},
                                  {},
                                  {}});
            contenders.push_back({"phrasemill list, binary form",
                                  files.BinaryForm,
                                  {PMLBENCH_PHRASEMILL, "list", files.BinaryForm},
                                  false,
                                  {},
                                  {},
                                  {},
                                  {},
                                  {}});
            // Process start-up alone, subtracted from the phrasemill list times in the targets.
            contenders.push_back(
                {"phrasemill --version", "", {PMLBENCH_PHRASEMILL, "--version"}, false, {}, {}, {}, {}, {}});
#endif
            // One untimed round first: the files and programs come into the
            // page cache.
            for (int round = -1; round < runs; ++round)
                for (TContender& contender : contenders) {
                    // Every timed round runs each contender once, so a change in load falls on all
                    // of them rather than on one.
                    TContender& target = contender;
                    if (round < 0) {
                        // The warm-up run works on a copy, so its figures are dropped, yet its
                        // output is still checked and a broken contender stops the run before any
                        // timing.
                        TContender scratch = contender;
                        RunOnce(scratch, files.Translation);
                        continue;
                    }
                    RunOnce(target, files.Translation);
                }

            std::printf("\n== %zu entries\n%-30s %9s %9s %9s %10s %10s %10s %11s\n", size, "", "file KB", "ready ms",
                        "us/entry", "process ms", "CPU ms", "peak+ KB", "2file+table");
            // Lookup by name for the targets; the pointers stay valid because contenders gains no
            // elements after this point, and at() throws if a target names a contender that was
            // renamed.
            std::map<std::string, const TContender*> byName;
            for (const TContender& contender : contenders) {
                byName[contender.Name] = &contender;
                const double file = FileKb(contender.File);
                std::printf("%-30s %9s", contender.Name.c_str(), contender.File.empty() ? "-" : Cell(file, 0).c_str());
                if (contender.Reports) {
                    // Ready time in ms and per entry, e.g. 6.4 ms at 32,000 entries gives 6.4 *
                    // 1000 / 32,000 = 0.200 us.
                    const double readyMs = Median(contender.ReadyUs) / 1000;
                    const double table = Median(contender.TableBytes) / 1024;
                    std::printf(" %9s %9s", Cell(readyMs, 2).c_str(),
                                Cell(readyMs * 1000 / static_cast<double>(size), 3).c_str());
                    std::printf(" %10s %10s %10s %11s", Cell(Median(contender.WallMs), 2).c_str(),
                                Cell(Median(contender.CpuMs), 2).c_str(), Cell(Median(contender.GrowthKb), 0).c_str(),
                                Cell(2 * file + table, 0).c_str());
                } else {
                    std::printf(" %9s %9s %10s %10s %10s %11s", "-", "-", Cell(Median(contender.WallMs), 2).c_str(),
                                Cell(Median(contender.CpuMs), 2).c_str(), "-", "-");
                }
                std::printf("\n");
            }
            // With "--sizes 4000" no target line is made at all.
            if (size != TargetSize)
                continue;
            // snprintf cuts any longer line at this size.
            char line[300];
            for (const char* name : {"text form", "binary form", "properties file", "dictionary"}) {
                const TContender& contender = *byName.at(name);
                // E.g. a median of 7,200 us at 32,000 entries gives 0.225 us, a PASS.
                const double perEntry = Median(contender.ReadyUs) / static_cast<double>(size);
                std::snprintf(line, sizeof line, "target ready at %zu, %-16s %.3f us an entry (<= %.2f)  %s", size,
                              name, perEntry, TargetPerEntryUs, perEntry <= TargetPerEntryUs ? "PASS" : "FAIL");
                targets.push_back(line);
            }
            const TContender& gettext = *byName.at("gettext, first lookup");
            for (const char* name : {"text form", "binary form"}) {
                const TContender& contender = *byName.at(name);
                // Only the wall time ratio decides PASS or FAIL; the CPU ratio is printed for
                // comparison.
                const double ratio = Median(contender.WallMs) / Median(gettext.WallMs);
                std::snprintf(line, sizeof line,
                              "target whole process at %zu, %-12s %.2f ms / gettext %.2f ms = %.2f (<= %.0f)  %s  (CPU "
                              "%.2f / %.2f ms = %.2f)",
                              size, name, Median(contender.WallMs), Median(gettext.WallMs), ratio, TargetProcessRatio,
                              ratio <= TargetProcessRatio ? "PASS" : "FAIL", Median(contender.CpuMs),
                              Median(gettext.CpuMs), Median(contender.CpuMs) / Median(gettext.CpuMs));
                targets.push_back(line);
            }
#ifdef PMLBENCH_PHRASEMILL
            for (const char* name : {"phrasemill list, text form", "phrasemill list, binary form"}) {
                // Subtracting phrasemill's own start-up leaves the cost of reading the form, e.g.
                // 9.0 - 4.0 = 5.0 ms against a 2.0 ms gettext run gives 2.5, a PASS.
                const double net = Median(byName.at(name)->WallMs) - Median(byName.at("phrasemill --version")->WallMs);
                const double ratio = net / Median(gettext.WallMs);
                std::snprintf(line, sizeof line,
                              "target %s at %zu, net of --version: %.2f ms / gettext %.2f ms = %.2f (<= %.0f)  %s",
                              name, size, net, Median(gettext.WallMs), ratio, TargetProcessRatio,
                              ratio <= TargetProcessRatio ? "PASS" : "FAIL");
                targets.push_back(line);
            }
#endif
            for (const char* name : {"text form", "binary form", "properties file", "dictionary"}) {
                const TContender& contender = *byName.at(name);
                const double growth = Median(contender.GrowthKb);
                // E.g. a 1,000 KB file and a 1,500 KB table allow a growth of up to 3,500 KB.
                const double limit = 2 * FileKb(contender.File) + Median(contender.TableBytes) / 1024;
                std::snprintf(line, sizeof line,
                              "target peak memory at %zu, %-16s +%.0f KB (<= 2 x file + table = %.0f KB)  %s", size,
                              name, growth, limit, growth <= limit ? "PASS" : "FAIL");
                targets.push_back(line);
            }
        }
        // Printing the load again shows whether it changed during the runs; all target lines come
        // after every size's table.
        std::printf("\nload average at the end %s\n\n== Targets\n", LoadAverage().c_str());
        for (const std::string& line : targets)
            std::printf("%s\n", line.c_str());
    } catch (const std::exception& error) {
        // Any failure in making files, running a tool or checking output ends here with exit code
        // 1.
        std::fprintf(stderr, "pmlstartbench: %s\n", error.what());
        return 1;
    }
    return 0;
}

/*
 * Passes every batch of runs to the console reporter unchanged, then keeps each benchmark's name
 * in first-seen order, its median CPU time and any error message. PrintTable and PrintTargets only
 * read these maps, so they give full figures only after all benchmarks have run. Table rows come
 * from names with the final "/size" removed, and columns from CorpusSizes.
 */
#include "SummaryReporter.h"

#include "Benchmarks.h"

#include <algorithm>
#include <cstdio>

namespace PmlBench {

void TSummaryReporter::ReportRuns(const std::vector<Run>& Reports)
{
    benchmark::ConsoleReporter::ReportRuns(Reports);
    for (const Run& run : Reports) {
        // The name includes the size argument, e.g. "gettext.hit/10000".
        const std::string& name = run.run_name.function_name;
        if (std::find(FOrder.begin(), FOrder.end(), name) == FOrder.end())
            FOrder.push_back(name);
        // Every benchmark reports in nanoseconds. A single repetition has no
        // aggregates; its own time stands in for the median then.
        if (run.error_occurred)
            FErrors[name] = run.error_message;
        else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
            FMedians[name] = run.GetAdjustedCPUTime();
        else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
            FMedians[name] = run.GetAdjustedCPUTime();
    }
}

std::optional<double> TSummaryReporter::Median(const std::string& Name) const
{
    const auto found = FMedians.find(Name);
    // Failed benchmarks never enter FMedians, so they give no value here.
    if (found == FMedians.end())
        return std::nullopt;
    return found->second;
}

namespace {

std::string Cell(std::optional<double> Value)
{
    if (!Value)
        return "-";
    char text[32];
    // Under 100 one decimal, otherwise none, e.g. 42.37 gives "42.4" and 1234.6 gives "1235".
    std::snprintf(text, sizeof text, *Value < 100 ? "%.1f" : "%.0f", *Value);
    return text;
}

} // namespace

void TSummaryReporter::PrintTable(std::ostream& Out) const
{
    std::vector<std::string> rows;
    for (const std::string& name : FOrder) {
        // "gettext.hit/10000" gives the row "gettext.hit"; a name without a slash stays whole.
        const std::string row = name.substr(0, name.rfind('/'));
        if (std::find(rows.begin(), rows.end(), row) == rows.end())
            rows.push_back(row);
    }
    Out << "\nMedian CPU time per lookup, ns\n\n| lookup |";
    for (const std::size_t originals : CorpusSizes)
        Out << ' ' << originals << " |";
    Out << "\n|---|";
    // Separator row of a Markdown table, with the number columns right-aligned.
    for (std::size_t i = 0; i < std::size(CorpusSizes); ++i)
        Out << "---:|";
    Out << '\n';
    for (const std::string& row : rows) {
        Out << "| " << row << " |";
        for (const std::size_t originals : CorpusSizes)
            Out << ' ' << Cell(Median(std::string(row).append("/").append(std::to_string(originals)))) << " |";
        Out << '\n';
    }
    // Failures follow the table, sorted by name.
    for (const auto& [name, message] : FErrors)
        Out << "failed: " << name << ": " << message << '\n';
}

void TSummaryReporter::PrintTargets(std::ostream& Out) const
{
    struct TTarget {
        const char* Ours;
        const char* Peer;
        double Limit; // at most Limit times the peer
    };
    static constexpr TTarget Targets[] = {
        {"LoadStringA.hit.1translator/10000", "gettext.hit/10000", 1.0 / 3},
        {"LoadStringA.hit.1translator/10000", "QTranslator.hit/10000", 0.4},
        {"LoadStringA.hit.1translator/10000", "unordered_map+copy.hit/10000", 1.0},
        {"LoadStringA.hit.1translator/32000", "unordered_map+copy.hit/32000", 1.0},
        {"LoadStringA.miss.1translator/10000", "gettext.miss/10000", 1.0 / 6},
        {"LoadStringA.miss.1translator/10000", "QTranslator.miss/10000", 1.0 / 3},
        {"LoadStringA.miss.1translator/10000", "unordered_map+copy.miss/10000", 0.9},
        {"LoadStringA.miss.1translator/32000", "unordered_map+copy.miss/32000", 0.9},
        {"LoadStringA.miss.4translators/10000", "LoadStringA.miss.1translator/10000", 4.0},
        {"LoadStringA.hit.1translator/100000", "gettext.hit/100000", 1.0 / 4},
    };
    // Only the targets whose contenders this run measured: the run of one
    // size alone judges that size's targets.
    bool any = false;
    for (const TTarget& target : Targets) {
        const std::optional<double> ours = Median(target.Ours);
        const std::optional<double> peer = Median(target.Peer);
        // Skipping a zero peer avoids dividing by it.
        if (!ours || !peer || *peer <= 0)
            continue;
        // The heading appears once, and only when at least one target can be judged.
        if (!any)
            Out << "\nRatios (median CPU time)\n\n";
        any = true;
        // E.g. 30 ns against gettext's 120 ns gives 0.25, within the 1/3 limit, so "met".
        const double ratio = *ours / *peer;
        char line[256];
        std::snprintf(line, sizeof line, "target %-36s / %-34s %7.1f / %7.1f ns = %.3f  (<= %.3f)  %s", target.Ours,
                      target.Peer, *ours, *peer, ratio, target.Limit, ratio <= target.Limit ? "met" : "MISSED");
        Out << line << '\n';
    }
}

} // namespace PmlBench

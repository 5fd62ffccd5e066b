#include "SummaryReporter.h"

#include "Benchmarks.h"

#include <algorithm>
#include <cstdio>

namespace PmlBench {

void TSummaryReporter::ReportRuns(const std::vector<Run>& Reports)
{
    benchmark::ConsoleReporter::ReportRuns(Reports);
    for (const Run& run : Reports) {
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
    std::snprintf(text, sizeof text, *Value < 100 ? "%.1f" : "%.0f", *Value);
    return text;
}

} // namespace

void TSummaryReporter::PrintTable(std::ostream& Out) const
{
    std::vector<std::string> rows;
    for (const std::string& name : FOrder) {
        const std::string row = name.substr(0, name.rfind('/'));
        if (std::find(rows.begin(), rows.end(), row) == rows.end())
            rows.push_back(row);
    }
    Out << "\nMedian CPU time per lookup, ns\n\n| lookup |";
    for (const std::size_t originals : CorpusSizes)
        Out << ' ' << originals << " |";
    Out << "\n|---|";
    for (std::size_t i = 0; i < std::size(CorpusSizes); ++i)
        Out << "---:|";
    Out << '\n';
    for (const std::string& row : rows) {
        Out << "| " << row << " |";
        for (const std::size_t originals : CorpusSizes)
            Out << ' ' << Cell(Median(std::string(row).append("/").append(std::to_string(originals)))) << " |";
        Out << '\n';
    }
    for (const auto& [name, message] : FErrors)
        Out << "failed: " << name << ": " << message << '\n';
}

void TSummaryReporter::PrintTargets(std::ostream& Out) const
{
    struct TTarget {
        const char* Ours;
        const char* Peer;
        double Limit;
        bool Inclusive; // at most Limit, or below it
    };
    static constexpr TTarget Targets[] = {
        {"LoadStringA.hit.1translator/10000", "gettext.hit/10000", 1.0 / 3, true},
        {"LoadStringA.hit.1translator/10000", "QTranslator.hit/10000", 1.0 / 2, true},
        {"LoadStringA.miss.1translator/10000", "gettext.miss/10000", 1.0 / 4, true},
        {"LoadStringA.miss.1translator/10000", "QTranslator.miss/10000", 1.0, false},
    };
    Out << "\nRatios at 10,000 originals, one translator (median CPU time)\n\n";
    for (const TTarget& target : Targets) {
        const std::optional<double> ours = Median(target.Ours);
        const std::optional<double> peer = Median(target.Peer);
        char line[256];
        if (!ours || !peer || *peer <= 0) {
            std::snprintf(line, sizeof line, "target %-36s / %-24s  not measured  MISSED", target.Ours, target.Peer);
        } else {
            const double ratio = *ours / *peer;
            const bool met = target.Inclusive ? ratio <= target.Limit : ratio < target.Limit;
            std::snprintf(line, sizeof line, "target %-36s / %-24s %7.1f / %7.1f ns = %.3f  (%s %.3f)  %s",
                          target.Ours, target.Peer, *ours, *peer, ratio, target.Inclusive ? "<=" : "<",
                          target.Limit, met ? "met" : "MISSED");
        }
        Out << line << '\n';
    }
}

} // namespace PmlBench

// Console output of the benchmark run that also keeps each benchmark's
// median, so that the run can end with one table of all figures and the
// ratios that the targets are stated in.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace PmlBench {

class TSummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Reports) override;

    // Median CPU time per lookup in nanoseconds of the benchmark Name
    // ("gettext.hit/10000"), or its only time when it ran once; empty when
    // it did not run or failed.
    std::optional<double> Median(const std::string& Name) const;

    // One row per contender, one column per corpus size.
    void PrintTable(std::ostream& Out) const;
    // The targets at 10,000 originals and one translator. Each line starts
    // with "target" and ends with "met" or "MISSED", so that scripts can
    // collect them.
    void PrintTargets(std::ostream& Out) const;

private:
    std::map<std::string, double> FMedians;
    std::map<std::string, std::string> FErrors;
    std::vector<std::string> FOrder; // names in the order they ran
};

} // namespace PmlBench

// pmlbench: every contender measured side by side in one run.
//
//   pmlbench [benchmark flags]           timed lookups, then the table of
//                                        medians and the target ratios
//   pmlbench --memory                    heap bytes per table entry
//   pmlbench --count-instructions [K]    K lookups of each kind, counted by
//                                        callgrind (run it under valgrind)
//   pmlbench --threads                   throughput on one and on two threads
#include "Benchmarks.h"
#include "InstructionCount.h"
#include "MemoryUse.h"
#include "SummaryReporter.h"
#include "ThreadScaling.h"
#include "Translators.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--memory") == 0)
        return PmlBench::ReportMemoryUse();
    if (argc >= 2 && std::strcmp(argv[1], "--threads") == 0)
        return PmlBench::ReportThreadScaling();
    if (argc >= 2 && std::strcmp(argv[1], "--count-instructions") == 0)
        return PmlBench::CountInstructions(argc >= 3 ? std::atoi(argv[2]) : 10'000);

    // The defaults come first, so flags on the command line override them.
    std::vector<char*> arguments = {argv[0]};
    char repetitions[] = "--benchmark_repetitions=7";
    char aggregatesOnly[] = "--benchmark_report_aggregates_only=true";
    char minTime[] = "--benchmark_min_time=0.2";
    for (char* argument : {repetitions, aggregatesOnly, minTime})
        arguments.push_back(argument);
    for (int i = 1; i < argc; ++i)
        arguments.push_back(argv[i]);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);

    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    PmlBench::RegisterBenchmarks();
    PmlBench::TSummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PmlBench::ReleaseTranslators();
    reporter.PrintTable(std::cout);
    reporter.PrintTargets(std::cout);
    benchmark::Shutdown();
    return 0;
}

// Running the catalog compilers of the peers (msgfmt, lrelease), and the
// programs whose whole run is measured.
#pragma once

#include <string>
#include <vector>

namespace PmlBench {

// One run of a program, as its parent saw it.
struct TProcessRun {
    double WallMs = 0; // from before the spawn to after the wait
    double CpuMs = 0;  // user and system time of the process
    long MaxRssKb = 0; // its peak resident set
    std::string Output;
};

// Runs Arguments[0] with the other arguments, waits for it and returns its
// times and its standard output. Throws std::runtime_error as RunTool does.
TProcessRun RunMeasured(const std::vector<std::string>& Arguments);

// Runs Arguments[0] with the other arguments and waits for it. Its output
// goes to the benchmark's standard error. Throws std::runtime_error naming
// the command when it cannot be started or does not exit with status 0.
void RunTool(const std::vector<std::string>& Arguments);

} // namespace PmlBench

// Running the catalog compilers of the peers (msgfmt, lrelease).
#pragma once

#include <string>
#include <vector>

namespace PmlBench {

// Runs Arguments[0] with the other arguments and waits for it. Its output
// goes to the benchmark's standard error. Throws std::runtime_error naming
// the command when it cannot be started or does not exit with status 0.
void RunTool(const std::vector<std::string>& Arguments);

} // namespace PmlBench

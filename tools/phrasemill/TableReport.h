// A translator's table as the commands report it and judge its changes.
#pragma once

#include <Pml/LoadReport.h>
#include <Pml/Table.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace phrasemill {

// "40 originals, 12 translated (locale 1031)"
std::string SummaryOf(const Pml::TTable& Table);

// Each original with its translation, in table order.
std::vector<std::pair<std::string, std::string>> PairsOf(const Pml::TTable& Table);

// The lines a load passed over, as warnings on Err, one a line:
// "phrasemill: file:line: warning: why; skipped".
void WarnOfSkipped(const Pml::TLoadReport& Report, std::ostream& Err);

} // namespace phrasemill

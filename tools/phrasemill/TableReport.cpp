#include "TableReport.h"

namespace phrasemill {

std::string SummaryOf(const Pml::TTable& Table)
{
    return std::to_string(Table.Count()) + " originals, " + std::to_string(Table.TranslatedCount()) +
           " translated (locale " + std::to_string(Table.Locale()) + ")";
}

std::vector<std::pair<std::string, std::string>> PairsOf(const Pml::TTable& Table)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    pairs.reserve(static_cast<std::size_t>(Table.Count()));
    for (int i = 0; i < Table.Count(); ++i)
        pairs.emplace_back(Table.Original(i), Table.TranslationAt(i));
    return pairs;
}

void WarnOfSkipped(const Pml::TLoadReport& Report, std::ostream& Err)
{
    std::string text;
    for (const Pml::TSkippedLine& line : Report.Skipped)
        text +=
            "phrasemill: " + line.FileName + ":" + std::to_string(line.Line) + ": warning: " + line.Why + "; skipped\n";
    Err << text;
}

} // namespace phrasemill

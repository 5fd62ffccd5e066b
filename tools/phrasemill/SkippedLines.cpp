#include "SkippedLines.h"

#include <Pml/Phrasemill.h>

#include <map>
#include <optional>

namespace phrasemill {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The lines of Text, ended by CR LF, LF or a lone CR.
std::vector<std::string_view> LinesOf(std::string_view Text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < Text.size()) {
        const std::size_t stop = std::min(Text.find_first_of("\r\n", start), Text.size());
        lines.push_back(Text.substr(start, stop - start));
        start = stop + (Text.compare(stop, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

} // namespace

TDictionaryScan ScanDictionary(std::string_view Text)
{
    TDictionaryScan scan;
    // The last line of an original decides, as in an import.
    std::map<std::string, bool> translated;
    const std::vector<std::string_view> lines = LinesOf(Text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t tab = lines[i].find('\t');
        if (tab == npos) {
            if (!lines[i].empty())
                scan.Skipped.push_back({i + 1, "no TAB between original and translation"});
            continue;
        }
        translated[Pml::TPhrasemill::ReadString(lines[i].substr(0, tab))] = tab + 1 < lines[i].size();
    }
    for (const auto& [original, isTranslated] : translated)
        if (isTranslated)
            scan.Translated.insert(original);
    return scan;
}

std::vector<TSkippedLine> ScanPropertiesFile(std::string_view Text, std::string_view OwnerName, int Locale)
{
    std::vector<TSkippedLine> skipped;
    const std::string prefix = "#1" + std::string(OwnerName) + ".";
    const std::string localeText = "%" + std::to_string(Locale) + "=";
    std::optional<std::string_view> currentKey;
    const std::vector<std::string_view> lines = LinesOf(Text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        if (line.empty())
            continue;
        const std::size_t equals = line.find('=');
        const std::string_view head = line.substr(0, equals);
        const std::size_t percent = head.find('%', prefix.size());
        // The owner's lines without a locale are errors of the load itself.
        if (!line.starts_with(prefix)) {
            if (!line.starts_with("#1") || equals == npos || head.find('.') == npos || head.find('%') == npos)
                skipped.push_back({i + 1, "not a properties line (#1OWNER.KEY%LOCALE=VALUE)"});
            continue;
        }
        if (equals == npos || percent == npos)
            continue;
        const std::string_view key = head.substr(prefix.size(), percent - prefix.size());
        if (line.compare(percent, 4, "%-1=") == 0) {
            currentKey = key;
        } else if (line.compare(percent, localeText.size(), localeText) == 0 && key != currentKey) {
            skipped.push_back({i + 1, "the translation of " + std::string(key) +
                                          " does not follow the original line of " + std::string(key)});
        }
    }
    return skipped;
}

std::string DescribeSkipped(const std::string& FileName, const std::vector<TSkippedLine>& Skipped)
{
    std::string text;
    for (const TSkippedLine& line : Skipped)
        text += "phrasemill: " + FileName + ":" + std::to_string(line.Line) + ": warning: " + line.Why + "; skipped\n";
    return text;
}

} // namespace phrasemill

// The lines of a dictionary or properties file that an import passes over
// without a word: the tool names them, so that a user who mistyped a line
// learns why its text did not arrive.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace phrasemill {

struct TSkippedLine {
    std::size_t Line; // counted from 1; CR LF, LF and a lone CR each end a line
    std::string Why;
};

struct TDictionaryScan {
    // The originals (unescaped) whose last line gives a non-empty
    // translation: what an import of the file translates.
    std::set<std::string> Translated;
    // Lines with text but no TAB: notes to a person, nothing to an import.
    std::vector<TSkippedLine> Skipped;
};

TDictionaryScan ScanDictionary(std::string_view Text);

// The lines of a properties file that a load for OwnerName and Locale skips
// though they look meant for it: lines of no owner's shape (no "#1", ".",
// "%" or "="), and OwnerName's translation lines for Locale that do not
// follow their entry's original line. Lines of other owners and locales are
// not skipped but kept for them.
std::vector<TSkippedLine> ScanPropertiesFile(std::string_view Text, std::string_view OwnerName, int Locale);

// "file:line: warning: why; skipped", one a line.
std::string DescribeSkipped(const std::string& FileName, const std::vector<TSkippedLine>& Skipped);

} // namespace phrasemill

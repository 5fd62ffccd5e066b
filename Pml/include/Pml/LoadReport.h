// What a load of a properties file or an import of a dictionary passed over
// without a word, for a tool that tells its user: a user who mistyped a line
// learns why its text did not arrive. The loaders fill it as they read, so
// it tells what the load did, line by line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Pml {

struct TSkippedLine {
    std::string FileName;
    std::size_t Line; // counted from 1; CR LF, LF and a lone CR each end a line
    std::string Why;
};

struct TLoadReport {
    // In file order: a dictionary's lines with text but no TAB; a properties
    // file's lines of no owner's shape (no "#1", ".", "%" or "="), and the
    // owner's translation lines of the locale that do not follow their
    // entry's original line. Lines of other owners and locales are not
    // skipped but kept for them.
    std::vector<TSkippedLine> Skipped;
    // Dictionary imports: the originals of the table to which the file's
    // last line for them gives a non-empty translation.
    int Translated = 0;
};

} // namespace Pml

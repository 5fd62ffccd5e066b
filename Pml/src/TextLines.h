// Lines of the translation files, as views into the file's bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Pml {

// Splits Text as TStrings::SetText does: at CR LF, CR or LF; a last line
// without a line end counts, a line end at the very end opens no empty line.
// The views point into Text.
std::vector<std::string_view> SplitLines(std::string_view Text);

// The lines, each followed by CR LF, as TStrings::SaveToFile writes them.
std::string JoinLines(const std::vector<std::string_view>& Lines);

// True when every line is less than or equal to the next (bytes compared as
// unsigned values, a proper prefix first).
bool IsNonDecreasing(const std::vector<std::string_view>& Lines);

// The file's whole contents, or empty when no file of that name exists.
std::string ReadFileIfExists(const std::string& FileName);

} // namespace Pml

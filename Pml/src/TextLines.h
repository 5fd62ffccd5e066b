// Lines of the translation files, as views into the file's bytes.
#pragma once

#include <rtl/TextLines.h>

#include <string>
#include <string_view>
#include <vector>

namespace Pml {

// Splitting and joining lines: rtl/TextLines.h.
using rtl::JoinLines;
using rtl::SplitLines;

// True when every line is less than or equal to the next (bytes compared as
// unsigned values, a proper prefix first).
bool IsNonDecreasing(const std::vector<std::string_view>& Lines);

// The file's whole contents, or empty when no file of that name exists.
std::string ReadFileIfExists(const std::string& FileName);

} // namespace Pml

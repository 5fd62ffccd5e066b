/*
 * Checks whether line views are in non-decreasing order, and reads a whole file or nothing.
 */
#include "TextLines.h"

#include <rtl/Files.h>
#include <rtl/SysUtils.h>

#include <algorithm>

namespace Pml {

bool IsNonDecreasing(const std::vector<std::string_view>& Lines)
{
    // Empty and one-line vectors count as in order.
    return std::is_sorted(Lines.begin(), Lines.end());
}

std::string ReadFileIfExists(const std::string& FileName)
{
    return rtl::FileExists(FileName) ? rtl::ReadWholeFile(FileName) : std::string();
}

} // namespace Pml

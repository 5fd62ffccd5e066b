// Text split into lines and joined again, as string lists and the
// translation files see it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// The lines of Text, ended by CR LF, CR or LF: a last line without a line
// end counts, a line end at the very end opens no empty line. The views
// point into Text. TStrings::SetText splits this way.
std::vector<std::string_view> SplitLines(std::string_view Text);

// The lines, each followed by CR LF, as TStrings::Text and SaveToFile give
// them.
std::string JoinLines(const std::vector<std::string_view>& Lines);

} // namespace rtl

/*
 * Splits text into line views with TLineReader, and joins line views back into one string with
 * CRLF after each line.
 */
#include <rtl/TextLines.h>

#include <algorithm>

namespace rtl {

std::vector<std::string_view> SplitLines(std::string_view Text)
{
    std::vector<std::string_view> lines;
    // Reserves one slot per '\n' plus one. The views point into Text, so Text must outlive the
    // returned vector.
    lines.reserve(static_cast<std::size_t>(std::count(Text.begin(), Text.end(), '\n')) + 1);
    TLineReader reader(Text);
    for (std::string_view line; reader.Next(line);)
        lines.push_back(line);
    return lines;
}

// Every line, the last one included, gets "\r\n", so {"a", "b"} gives "a\r\nb\r\n" and an empty
// vector gives an empty string.
std::string JoinLines(const std::vector<std::string_view>& Lines)
{
    std::size_t size = 0;
    for (const std::string_view line : Lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string_view line : Lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace rtl

#include <rtl/TextLines.h>

#include <algorithm>

namespace rtl {

std::vector<std::string_view> SplitLines(std::string_view Text)
{
    std::vector<std::string_view> lines;
    lines.reserve(static_cast<std::size_t>(std::count(Text.begin(), Text.end(), '\n')) + 1);
    std::size_t start = 0;
    while (start < Text.size()) {
        const std::size_t end = Text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back(Text.substr(start));
            break;
        }
        lines.push_back(Text.substr(start, end - start));
        start = end + 1;
        if (Text[end] == '\r' && start < Text.size() && Text[start] == '\n')
            ++start;
    }
    return lines;
}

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

// Text split into lines and joined again, as string lists and the
// translation files see it.
#pragma once

#include <cstring>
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

// The lines of Text one at a time, as SplitLines gives them, for a reader
// that needs no list of them. The views point into Text.
class TLineReader {
public:
    explicit TLineReader(std::string_view Text) : FText(Text) {}

    // The next line, or false after the last one.
    bool Next(std::string_view& Line)
    {
        const std::size_t size = FText.size();
        if (FPosition >= size)
            return false;
        // The next LF is looked for once for all the lines before it, so
        // that a text of lone CRs is not searched to its end for each line.
        if (!FLfKnown || FNextLf < FPosition) {
            const void* lf = std::memchr(FText.data() + FPosition, '\n', size - FPosition);
            FNextLf = lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - FText.data()) : size;
            FLfKnown = true;
        }
        std::size_t end = FNextLf;
        if (const void* cr = std::memchr(FText.data() + FPosition, '\r', end - FPosition))
            end = static_cast<std::size_t>(static_cast<const char*>(cr) - FText.data());
        Line = FText.substr(FPosition, end - FPosition);
        FPosition = end + 1;
        if (end < size && FText[end] == '\r' && FPosition < size && FText[FPosition] == '\n')
            ++FPosition;
        return true;
    }

private:
    std::string_view FText;
    std::size_t FPosition = 0;
    std::size_t FNextLf = 0;
    bool FLfKnown = false;
};

} // namespace rtl

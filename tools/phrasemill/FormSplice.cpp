#include "FormSplice.h"

#include "Identifiers.h"

#include <rtl/BinaryForm.h>
#include <rtl/Streams.h>
#include <rtl/TextForm.h>
#include <rtl/TextLines.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace phrasemill {

namespace {

// The object's binary form on its own: what the writer writes after the
// signature.
std::string BinaryObject(const rtl::TFormObject& Object)
{
    rtl::TMemoryStream stream;
    rtl::WriteBinaryForm(stream, Object);
    return stream.DataString().substr(rtl::FilerSignature.size());
}

// One line of a text: its text and its line end. Lines end as the text
// form reader counts them: at LF, CR LF or a lone CR.
struct TLine {
    std::string_view Text;
    std::string_view End;
};

// The lines of Text with their line ends: what lies between a line and the
// next (the last line's end is empty when the text has none).
std::vector<TLine> LinesWithEnds(std::string_view Text)
{
    const std::vector<std::string_view> split = rtl::SplitLines(Text);
    std::vector<TLine> lines;
    lines.reserve(split.size());
    for (std::size_t i = 0; i < split.size(); ++i) {
        const std::size_t stop = static_cast<std::size_t>(split[i].data() - Text.data()) + split[i].size();
        const std::size_t next =
            i + 1 < split.size() ? static_cast<std::size_t>(split[i + 1].data() - Text.data()) : Text.size();
        lines.push_back({split[i], Text.substr(stop, next - stop)});
    }
    return lines;
}

bool IsBlank(char C)
{
    return C == ' ' || C == '\t';
}

std::string_view Trimmed(std::string_view Line)
{
    while (!Line.empty() && IsBlank(Line.front()))
        Line.remove_prefix(1);
    while (!Line.empty() && IsBlank(Line.back()))
        Line.remove_suffix(1);
    return Line;
}

bool IsIdentChar(char C)
{
    return std::isalnum(static_cast<unsigned char>(C)) != 0 || C == '_';
}

// Finds the lines of objects in a text form, trusting a line only when the
// object's keyword opens it or its "end" fills it alone.
class TTextLines {
public:
    explicit TTextLines(std::string_view Text) : FLines(LinesWithEnds(Text)) {}

    const TLine& Line(std::size_t Number) const { return FLines[Number - 1]; }
    std::size_t Count() const { return FLines.size(); }

    // Line Number opens with object, inherited or inline.
    bool OpensObject(std::size_t Number) const
    {
        if (Number < 1 || Number > FLines.size())
            return false;
        const std::string_view text = Trimmed(Line(Number).Text);
        std::size_t length = 0;
        while (length < text.size() && IsIdentChar(text[length]))
            ++length;
        const std::string_view word = text.substr(0, length);
        return SameText(word, "object") || SameText(word, "inherited") || SameText(word, "inline");
    }

    // The last line before Number that holds more than blanks, when that
    // line is an "end" alone; 0 otherwise.
    std::size_t EndLineBefore(std::size_t Number) const
    {
        for (std::size_t n = std::min(Number, FLines.size() + 1); n-- > 1;) {
            const std::string_view text = Trimmed(Line(n).Text);
            if (!text.empty())
                return SameText(text, "end") ? n : 0;
        }
        return 0;
    }

private:
    std::vector<TLine> FLines;
};

} // namespace

std::optional<std::string> SpliceBinaryObject(std::string_view Bytes, const rtl::TFormObject& Root,
                                              const TObjectPath& Path, const rtl::TFormObject& Changed)
{
    const rtl::TFormObject& old = ObjectAt(Root, Path);
    const std::string oldBytes = BinaryObject(old);
    const std::uint64_t offset = old.Position.Offset;
    if (offset > Bytes.size() || Bytes.substr(offset).substr(0, oldBytes.size()) != oldBytes)
        return std::nullopt;
    std::string result(Bytes.substr(0, offset));
    result += BinaryObject(Changed);
    result += Bytes.substr(offset + oldBytes.size());
    return result;
}

std::optional<std::string> SpliceTextObject(std::string_view Text, const rtl::TFormObject& Root,
                                            const TObjectPath& Path, const rtl::TFormObject& Changed)
{
    const TTextLines lines(Text);
    // An object's "end" is the last text before what follows it: its next
    // sibling's object line, or else its parent's "end".
    std::size_t endLine = lines.EndLineBefore(lines.Count() + 1);
    const rtl::TFormObject* parent = &Root;
    const rtl::TFormObject* object = &Root;
    for (const std::size_t index : Path) {
        object = &parent->Children.at(index);
        std::size_t following = endLine;
        if (index + 1 < parent->Children.size()) {
            following = parent->Children[index + 1].Position.Line;
            if (!lines.OpensObject(following))
                return std::nullopt;
        }
        endLine = lines.EndLineBefore(following);
        if (endLine == 0 || endLine < object->Position.Line)
            return std::nullopt;
        parent = object;
    }
    const std::size_t firstLine = object->Position.Line;
    if (!lines.OpensObject(firstLine))
        return std::nullopt;

    const TLine& opening = lines.Line(firstLine);
    const std::string_view indent = opening.Text.substr(0, opening.Text.find_first_not_of(" \t"));
    const std::string_view lineEnd = opening.End;
    rtl::TMemoryStream stream;
    rtl::WriteTextForm(stream, Changed);

    std::string result;
    for (std::size_t n = 1; n < firstLine; ++n)
        (result += lines.Line(n).Text) += lines.Line(n).End;
    const std::vector<TLine> written = LinesWithEnds(stream.DataString());
    for (std::size_t i = 0; i < written.size(); ++i)
        ((result += indent) += written[i].Text) += i + 1 < written.size() ? lineEnd : lines.Line(endLine).End;
    for (std::size_t n = endLine + 1; n <= lines.Count(); ++n)
        (result += lines.Line(n).Text) += lines.Line(n).End;
    return result;
}

std::string_view LineEndOf(std::string_view Text)
{
    const std::size_t end = Text.find_first_of("\r\n");
    if (end == std::string_view::npos)
        return "\r\n";
    if (Text[end] == '\n')
        return "\n";
    return Text.compare(end, 2, "\r\n") == 0 ? "\r\n" : "\r";
}

} // namespace phrasemill

#include "DictionaryOutput.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace pmlrc {

namespace {

std::string Escaped(std::string_view Text)
{
    std::string escaped;
    for (const char c : Text) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\r': escaped += "\\r"; break;
        case '\t': escaped += "\\t"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

} // namespace

std::string DictionaryText(const TStringTableContents& Default, const TStringTableContents& Other)
{
    // Byte order as unsigned values, a prefix first: the order of a
    // dictionary's lines.
    std::set<std::string, bool (*)(const std::string&, const std::string&)> lines(
        [](const std::string& A, const std::string& B) {
            return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(), [](char X, char Y) {
                return static_cast<unsigned char>(X) < static_cast<unsigned char>(Y);
            });
        });
    for (const auto& [identifier, entry] : Other.Entries()) {
        const auto original = Default.Entries().find(identifier);
        if (original != Default.Entries().end())
            lines.insert(Escaped(original->second.Text) + '\t' + Escaped(entry.Text));
    }
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

} // namespace pmlrc

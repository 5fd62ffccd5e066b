/*
 * Pairs each string of another language's table with the default table's text of the same
 * identifier. The pairs are written as dictionary lines, sorted and without duplicates.
 */
#include "DictionaryOutput.h"

#include <Pml/Literals.h>

#include <algorithm>
#include <set>
#include <string_view>

namespace pmlrc {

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
        // An identifier missing from the default table has no original to key it by, so it is left
        // out.
        if (original != Default.Entries().end())
            lines.insert(Pml::WriteString(original->second.Text) + '\t' + Pml::WriteString(entry.Text));
    }
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

} // namespace pmlrc

/*
 * Implements the helpers declared in FilesTestSupport.h. Files are read and written in binary
 * mode, so CR and LF bytes pass through unchanged, and data paths are built under
 * FILES_TEST_DATA_DIR. Visible gives an escaped view of text for messages, and MatchesGolden uses
 * that view in the line diff it reports on a mismatch. TableOf turns a translator's originals and
 * translations into a TTable value that gtest can compare with == and print with operator<<.
 */
#include "FilesTestSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace filestest {

std::string ReadBytes(const std::string& FileName)
{
    // Binary mode keeps every CR byte as it is. A file that cannot be opened throws
    // std::runtime_error, and otherwise the whole content is returned.
    std::ifstream in(FileName, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + FileName);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& FileName, std::string_view Data)
{
    // Truncation replaces any earlier content. A failed open leaves the stream failed, so the
    // check after write reports both a failed open and a failed write.
    std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
    out.write(Data.data(), static_cast<std::streamsize>(Data.size()));
    if (!out)
        throw std::runtime_error("cannot write " + FileName);
}

std::string DataFile(const std::string& Case, const std::string& File)
{
    return std::string(FILES_TEST_DATA_DIR) + "/" + Case + "/" + File;
}

// Each byte becomes one visible form. CR, LF and tab are shown as \r, \n and \t, a backslash is
// doubled so it cannot be mistaken for an escape, and other bytes below 32 or above 126 become
// \xNN in upper-case hex. For example, "a", NUL, 0xFF gives a\x00\xFF.
std::string Visible(std::string_view Text)
{
    std::string visible;
    for (const char c : Text) {
        // The byte is widened through unsigned char because a plain char holding 0x80 to 0xFF may
        // be negative, and the range test would then miss it.
        const auto code = static_cast<unsigned char>(c);
        switch (c) {
        case '\r':
            visible += "\\r";
            break;
        case '\n':
            visible += "\\n";
            break;
        case '\t':
            visible += "\\t";
            break;
        case '\\':
            visible += "\\\\";
            break;
        default:
            if (code < 32 || code > 126) {
                // Eight bytes hold the four characters of \xNN and the terminating NUL.
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", code);
                visible += hex;
            } else {
                visible += c;
            }
        }
    }
    return visible;
}

namespace {

// Lines with their line ends, so a missing or different line end shows.
std::vector<std::string_view> LinesWithEnds(std::string_view Text)
{
    // Each piece ends just after an LF. A CR-only line end therefore stays inside its piece, a
    // last line without LF is kept as it is, and empty text gives no pieces. For example, "a\r\nb"
    // gives "a\r\n" and "b".
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < Text.size()) {
        std::size_t end = Text.find('\n', start);
        end = end == std::string_view::npos ? Text.size() : end + 1;
        lines.push_back(Text.substr(start, end - start));
        start = end;
    }
    return lines;
}

// A line diff by longest common subsequence; golden files are small.
std::string LineDiff(std::string_view Expected, std::string_view Actual)
{
    const auto a = LinesWithEnds(Expected);
    const auto b = LinesWithEnds(Actual);
    // common[i][j] is the length of the longest common subsequence of a[i..] and b[j..]. The extra
    // last row and column stay zero, and the table is filled from the end backwards. Memory grows
    // with the product of the two line counts.
    std::vector<std::vector<int>> common(a.size() + 1, std::vector<int>(b.size() + 1));
    for (std::size_t i = a.size(); i-- > 0;)
        for (std::size_t j = b.size(); j-- > 0;)
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
    std::ostringstream diff;
    std::size_t i = 0;
    std::size_t j = 0;
    // Equal lines are printed with two spaces. Otherwise an actual line is added first whenever
    // skipping it keeps at least as long a common run. For example, golden "x\n" against actual
    // "y\n" has both options at 0, so the output is "+ y\n" and then "- x\n".
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            diff << "  " << Visible(a[i++]) << '\n';
            ++j;
        } else if (j < b.size() && (i == a.size() || common[i][j + 1] >= common[i + 1][j])) {
            diff << "+ " << Visible(b[j++]) << '\n';
        } else {
            diff << "- " << Visible(a[i++]) << '\n';
        }
    }
    return diff.str();
}

} // namespace

::testing::AssertionResult MatchesGolden(const std::string& GoldenFile, std::string_view Actual)
{
    // The golden file is read with ReadBytes, so a missing golden file throws std::runtime_error
    // instead of returning a failed assertion.
    const std::string expected = ReadBytes(GoldenFile);
    if (expected == Actual)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "differs from " << GoldenFile << " (- golden, + actual):\n"
                                         << LineDiff(expected, Actual);
}

std::string CrLf(const std::vector<std::string>& Lines)
{
    std::string text;
    for (const std::string& line : Lines)
        text += line + "\r\n";
    return text;
}

TTable TableOf(const rtl::TStrings& Originals, const rtl::TStrings& Translations)
{
    TTable table;
    for (int i = 0; i < Originals.Count(); ++i)
        table.Originals.emplace_back(Originals.Strings(i), static_cast<int>(rtl::ObjectToInt(Originals.Objects(i))));
    for (int i = 0; i < Translations.Count(); ++i)
        table.Translations.push_back(Translations.Strings(i));
    return table;
}

TTable TableOf(const Pml::TPhrasemill& Translator)
{
    // Both lists are dereferenced, so the translator must return non-null lists.
    return TableOf(*Translator.ResStrings(), *Translator.Translations());
}

std::ostream& operator<<(std::ostream& Out, const TTable& Table)
{
    Out << "originals:";
    for (const auto& [original, slot] : Table.Originals)
        Out << " [" << Visible(original) << " -> " << slot << ']';
    Out << " translations:";
    for (const auto& translation : Table.Translations)
        Out << " [" << Visible(translation) << ']';
    return Out;
}

void Fill(Pml::TPhrasemill& Translator, const std::vector<std::pair<std::string, std::string>>& Entries)
{
    // Entries are applied in the given order, so a repeated original ends with the translation of
    // its last pair.
    for (const auto& [original, translation] : Entries)
        Translator.SetTranslation(original, translation);
}

std::vector<std::pair<std::string, std::string>> EntriesOf(const Pml::TPhrasemill& Translator)
{
    std::vector<std::pair<std::string, std::string>> entries;
    const rtl::TStrings& originals = *Translator.ResStrings();
    for (int i = 0; i < originals.Count(); ++i)
        entries.emplace_back(originals.Strings(i), Translator.Translations()->Strings(
                                                       static_cast<int>(rtl::ObjectToInt(originals.Objects(i)))));
    return entries;
}

} // namespace filestest

#include <Pml/Dictionary.h>

#include <Pml/Literals.h>
#include <Pml/Phrasemill.h>
#include <Pml/SortList.h>
#include <Pml/Table.h>

#include "TextLines.h"

#include <rtl/Files.h>
#include <rtl/SysUtils.h>

#include <algorithm>

namespace Pml {

namespace {

// One original's line of an export; the key is the escaped original and the
// TAB, a prefix of Line.
struct TExportLine {
    std::string Line;
    std::size_t KeyLength;
    std::string_view Key() const { return std::string_view(Line).substr(0, KeyLength); }
};

} // namespace

// Inserting the table's lines one by one into the sorted old lines, as the
// dictionary always did, is quadratic; this merge gives the same file.
// Why it can: an escaped original holds no TAB, so no key is a prefix of
// another, and every line that begins with a key compares with any other
// key as the key itself does. The lines of one key therefore stand
// together, and a replacement or insertion for one key never moves a line
// of another key relative to its own.
std::string ExportDictionaryText(std::string_view OldText, const TSortList& Originals,
                                 const rtl::TStrings& Translations)
{
    std::vector<std::string_view> old = SplitLines(OldText);
    std::sort(old.begin(), old.end());
    old.erase(std::unique(old.begin(), old.end()), old.end());

    const int count = Originals.Count();
    std::vector<TExportLine> table;
    table.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string line = WriteString(Originals.StringView(i));
        line += '\t';
        const std::size_t keyLength = line.size();
        line += WriteString(Translations.Strings(static_cast<int>(rtl::ObjectToInt(Originals.ObjectAt(i)))));
        table.push_back({std::move(line), keyLength});
    }
    // Of equal keys (a table with a repeated original) the last one in table
    // order is what stays, as it overwrites the others' line.
    std::stable_sort(table.begin(), table.end(),
                     [](const TExportLine& a, const TExportLine& b) { return a.Key() < b.Key(); });

    std::vector<std::string_view> lines;
    lines.reserve(old.size() + table.size());
    std::size_t o = 0;
    for (std::size_t t = 0; t < table.size(); ++t) {
        if (t + 1 < table.size() && table[t + 1].Key() == table[t].Key())
            continue;
        const std::string_view key = table[t].Key();
        while (o < old.size() && old[o] < key)
            lines.push_back(old[o++]);
        if (o < old.size() && old[o].starts_with(key))
            ++o; // the first line of this original gives way to the new one
        lines.push_back(table[t].Line);
    }
    lines.insert(lines.end(), old.begin() + static_cast<std::ptrdiff_t>(o), old.end());
    return JoinLines(lines);
}

void ImportDictionaryText(std::string_view Text, TTable& Table, TLoadReport* Report, const std::string& FileName)
{
    const TSortList* originals = &Table.Originals();
    // The originals some line named, by index: the table's order stays, as
    // setting the translation of an original present moves nothing.
    std::vector<bool> named(Report != nullptr ? static_cast<std::size_t>(originals->Count()) : 0);
    const std::vector<std::string_view> lines = SplitLines(Text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t tab = lines[i].find('\t');
        // A line without a TAB names no original; only one with text is
        // worth a word (an empty line is no mistake).
        if (tab == std::string_view::npos) {
            if (Report != nullptr && !lines[i].empty())
                Report->Skipped.push_back({FileName, i + 1, "no TAB between original and translation"});
            continue;
        }
        const std::string original = ReadString(lines[i].substr(0, tab));
        int index = -1;
        if (originals->SortFind(original, index)) {
            Table.SetTranslation(original, ReadString(lines[i].substr(tab + 1)));
            if (Report != nullptr)
                named[static_cast<std::size_t>(index)] = true;
        }
    }
    // The last line of an original gave its translation as it now stands.
    for (std::size_t index = 0; index < named.size(); ++index)
        if (named[index] && !Table.TranslationAt(static_cast<int>(index)).empty())
            ++Report->Translated;
}

void ExportDictionary(const TTable& Table, const std::string& FileName)
{
    const std::string oldText = ReadFileIfExists(FileName);
    rtl::WriteFileAtomic(FileName, ExportDictionaryText(oldText, Table.Originals(), Table.Translations()));
}

bool ImportDictionary(TTable& Table, const std::string& FileName, TLoadReport* Report)
{
    if (!rtl::FileExists(FileName))
        return false;
    ImportDictionaryText(rtl::ReadWholeFile(FileName), Table, Report, FileName);
    return true;
}

void TPhrasemill::TranslateTo(const std::string& FileName)
{
    ExportDictionary(FTable, FileName);
}

bool TPhrasemill::TranslateFrom(const std::string& FileName, TLoadReport* Report)
{
    return ImportDictionary(FTable, FileName, Report);
}

} // namespace Pml

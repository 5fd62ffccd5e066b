/*
 * Tests exporting a phrase table to a tab-separated dictionary file and importing such a file back
 * into a table. Each test builds a TPhrasemill, fills it with original/translation pairs and
 * either calls TranslateTo, checking the written bytes against golden data files or inline
 * expected strings, or calls TranslateFrom, checking the resulting entries. Table-driven tests
 * cover line ends, escaping, ordering and duplicates. A file fault hook makes each export step
 * fail in turn, to show that the old file survives intact.
 */
#include "FilesTestSupport.h"

#include <Pml/Dictionary.h>
#include <Pml/Phrasemill.h>

#include <rtl/Files.h>
#include <rtl/SysUtils.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

using filestest::DataFile;
using filestest::EntriesOf;
using filestest::MatchesGolden;
using filestest::ReadBytes;
using filestest::Visible;
using filestest::WriteBytes;
using Pml::TPhrasemill;

namespace {

using namespace std::string_literals;
using TEntries = std::vector<std::pair<std::string, std::string>>;

// Covers an apostrophe, an empty translation and CR LF inside both texts. The import tests show
// that CR LF inside a text appears in the file as the escapes \r\n.
const TEntries ExampleTable = {
    {"Cancel", "Abbrechen"},
    {"Can't save", "Kann nicht speichern"},
    {"Close", ""},
    {"Line 1\r\nLine 2", "Zeile 1\r\nZeile 2"},
};

class DictionaryTest : public ::testing::Test {
protected:
    filestest::TTempDir Dir;
    // Dir is declared before Dictionary, so it is constructed first; Dir.File can then be used
    // here. Each test gets a fresh fixture and so a fresh temporary directory.
    std::string Dictionary = Dir.File("dictionary.txt");
};

TEST_F(DictionaryTest, ExportsTheExampleTable)
{
    // Seeds the file with existing lines, so the export has to merge the table into content
    // already on disk rather than write from scratch.
    WriteBytes(Dictionary, ReadBytes(DataFile("dictionary-example", "before.txt")));
    TPhrasemill translator(nullptr);
    filestest::Fill(translator, ExampleTable);
    translator.TranslateTo(Dictionary);
    EXPECT_TRUE(MatchesGolden(DataFile("dictionary-example", "expected.txt"), ReadBytes(Dictionary)));
}

// No file is written first, so this export creates dictionary.txt from nothing.
TEST_F(DictionaryTest, ExportsIntoAMissingFileAndFromAnEmptyTable)
{
    TPhrasemill translator(nullptr);
    filestest::Fill(translator, ExampleTable);
    translator.TranslateTo(Dictionary);
    EXPECT_TRUE(MatchesGolden(DataFile("dictionary-new", "expected.txt"), ReadBytes(Dictionary)));

    WriteBytes(Dictionary, ReadBytes(DataFile("dictionary-empty-table", "before.txt")));
    TPhrasemill empty(nullptr);
    // An empty table still rewrites the seeded file, which is compared against its own golden
    // output.
    empty.TranslateTo(Dictionary);
    EXPECT_TRUE(MatchesGolden(DataFile("dictionary-empty-table", "expected.txt"), ReadBytes(Dictionary)));
}

struct ExportRow {
    const char* name;
    std::string before;
    TEntries table;
    std::string expected;
};

TEST_F(DictionaryTest, ExportsEdgeCases)
{
    // In the prefix row, "Help" sorts before "Help me" because a shorter original that begins a
    // longer one comes first. In the duplicate row, only the first "Help" line takes the new
    // translation.
    const ExportRow rows[] = {
        {"an untranslated entry empties a known translation", "Close\tSchliessen\r\n", {{"Close", ""}}, "Close\t\r\n"},
        {"the first of several lines of an original is replaced",
         "Help\tAide\r\nHelp\tHilfe\r\n",
         {{"Help", "Zzz"}},
         "Help\tZzz\r\nHelp\tHilfe\r\n"},
        {"an original sorts before longer originals that begin with it",
         "Help me\tHilf mir\r\n",
         {{"Help", "Hilfe"}},
         "Help\tHilfe\r\nHelp me\tHilf mir\r\n"},
        {"a backslash is doubled", "", {{"C:\\new", "C:\\neu"}}, "C:\\\\new\tC:\\\\neu\r\n"},
        {"control characters other than CR, LF and TAB, NUL too, are written as they are",
         "",
         {{"a\x00"s
           "b",
           "c\x01"s
           "d"}},
         "a\x00"s
         "b\tc\x01"s
         "d\r\n"},
        {"lines end in CR LF whatever they ended in", "b\tB\rc\tC\na\tA", {}, "a\tA\r\nb\tB\r\nc\tC\r\n"},
    };
    // Every row overwrites the same file and uses a new translator, so no row depends on an
    // earlier one.
    for (const ExportRow& row : rows) {
        WriteBytes(Dictionary, row.before);
        TPhrasemill translator(nullptr);
        filestest::Fill(translator, row.table);
        translator.TranslateTo(Dictionary);
        // The failure message adds the written bytes, passed through Visible.
        EXPECT_EQ(ReadBytes(Dictionary), row.expected) << row.name << "\nwritten: " << Visible(ReadBytes(Dictionary));
    }
}

// Reads the golden export back. Cancel is overwritten and Close is emptied. Open does not appear
// in the file, so it keeps Oeffnen.
TEST_F(DictionaryTest, ImportsTheExampleDictionary)
{
    TPhrasemill translator(nullptr);
    filestest::Fill(translator, {{"Cancel", "X"}, {"Close", "Schliessen"}, {"Open", "Oeffnen"}});
    EXPECT_TRUE(translator.TranslateFrom(DataFile("dictionary-example", "expected.txt")));
    EXPECT_EQ(EntriesOf(translator), (TEntries{{"Cancel", "Abbrechen"}, {"Close", ""}, {"Open", "Oeffnen"}}));
}

struct ImportRow {
    const char* name;
    std::string dictionary;
    TEntries before;
    TEntries expected;
};

TEST_F(DictionaryTest, ImportsEdgeCases)
{
    // Only originals already in the table are updated, and the match is case-sensitive. Lines are
    // split at the first TAB, and the last line for an original wins.
    const ImportRow rows[] = {
        {"an empty translation clears the table's", "Close\t\r\n", {{"Close", "Schliessen"}}, {{"Close", ""}}},
        {"a second TAB belongs to the translation", "a\tb\tc\r\n", {{"a", ""}}, {{"a", "b\tc"}}},
        {"letters of another case do not match", "cancel\tabbrechen\r\n", {{"Cancel", "X"}}, {{"Cancel", "X"}}},
        {"CR alone ends a line", "a\t1\rb\t2\r", {{"a", ""}, {"b", ""}}, {{"a", "1"}, {"b", "2"}}},
        {"LF alone ends a line", "a\t1\nb\t2\n", {{"a", ""}, {"b", ""}}, {{"a", "1"}, {"b", "2"}}},
        {"the last line needs no line end", "a\t1\r\nb\t2", {{"a", ""}, {"b", ""}}, {{"a", "1"}, {"b", "2"}}},
        {"the later of two lines wins", "a\t1\r\na\t2\r\n", {{"a", ""}}, {{"a", "2"}}},
        {"escapes are undone",
         "C:\\\\new\tLine 1\\r\\nLine 2\r\n",
         {{"C:\\new", ""}},
         {{"C:\\new", "Line 1\r\nLine 2"}}},
        {"NUL is an ordinary byte",
         "a\x00"s
         "b\tc\x00"s
         "d\r\n",
         {{"a\x00"s
           "b",
           ""}},
         {{"a\x00"s
           "b",
           "c\x00"s
           "d"}}},
        {"lines without a TAB and unknown originals add nothing",
         "note\r\n\r\nOther\tAndere\r\n",
         {{"a", "1"}},
         {{"a", "1"}}},
    };
    for (const ImportRow& row : rows) {
        WriteBytes(Dictionary, row.dictionary);
        TPhrasemill translator(nullptr);
        filestest::Fill(translator, row.before);
        // TranslateFrom returns true for every existing file, including ones that change nothing.
        EXPECT_TRUE(translator.TranslateFrom(Dictionary)) << row.name;
        EXPECT_EQ(EntriesOf(translator), row.expected) << row.name;
    }
}

TEST_F(DictionaryTest, ImportFromAMissingFileChangesNothing)
{
    TPhrasemill translator(nullptr);
    filestest::Fill(translator, {{"Cancel", "X"}});
    // A missing file makes TranslateFrom return false and leaves the table as it was.
    EXPECT_FALSE(translator.TranslateFrom(Dir.File("missing.txt")));
    EXPECT_EQ(EntriesOf(translator), (TEntries{{"Cancel", "X"}}));
}

TEST_F(DictionaryTest, BackslashTextsComeBackThroughExportAndImport)
{
    TPhrasemill exporter(nullptr);
    // "\\n" is a literal backslash followed by n. The round trip must not turn it into a line
    // break.
    filestest::Fill(exporter, {{"C:\\new", "C:\\neu"}, {"\\n", "\\r"}});
    exporter.TranslateTo(Dictionary);
    TPhrasemill importer(nullptr);
    filestest::Fill(importer, {{"C:\\new", ""}, {"\\n", ""}});
    importer.TranslateFrom(Dictionary);
    EXPECT_EQ(EntriesOf(importer), EntriesOf(exporter));
}

// The hook reads this global to decide which step fails; it is set before the hook is installed.
const char* FailingStep = nullptr;
int FailStep(const char* Step)
{
    // Returns EACCES only for the step named by FailingStep and 0 for every other step.
    return std::string(Step) == FailingStep ? EACCES : 0;
}

TEST_F(DictionaryTest, FailedWriteLeavesTheOldFileWhole)
{
    const std::string old = ReadBytes(DataFile("dictionary-example", "before.txt"));
    TPhrasemill translator(nullptr);
    filestest::Fill(translator, ExampleTable);
    // Each pass fails a different step. Afterwards the file must still hold the old bytes, and the
    // directory must hold only dictionary.txt, so no file is left over from the failed attempt.
    for (const char* step : {"create", "write", "sync", "rename"}) {
        WriteBytes(Dictionary, old);
        FailingStep = step;
        rtl::SetFileFaultHook(FailStep);
        EXPECT_THROW(translator.TranslateTo(Dictionary), rtl::EFCreateError) << step;
        // Clears the hook right after the expected throw, so it is installed only around the
        // export.
        rtl::SetFileFaultHook(nullptr);
        EXPECT_EQ(ReadBytes(Dictionary), old) << step;
        EXPECT_EQ(Dir.Entries(), std::set<std::string>{"dictionary.txt"}) << step;
    }
}

} // namespace

#include "FilesTestSupport.h"

#include <Pml/Cursor.h>
#include <Pml/Phrasemill.h>
#include <Pml/PropertiesFile.h>

#include <rtl/Application.h>
#include <rtl/Files.h>
#include <rtl/SysUtils.h>
#include <rtl/ToolServices.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

using filestest::CrLf;
using filestest::DataFile;
using filestest::MatchesGolden;
using filestest::ReadBytes;
using filestest::TableOf;
using filestest::TTable;
using filestest::WriteBytes;
using Pml::TPhrasemill;

namespace {

using TEntries = std::vector<std::pair<std::string, std::string>>;

// The table of the examples: four originals of the form Form1.
const TEntries ExampleTable = {
    {"Cancel", "Abbrechen"},
    {"Can't save", "Kann nicht speichern"},
    {"Close", ""},
    {"Line 1\r\nLine 2", "Zeile 1\r\nZeile 2"},
};

class TMainForm : public rtl::TForm {
public:
    using rtl::TForm::TForm;
    std::string ClassName() const override { return "TMainForm"; }
};

class PropertiesFileTest : public ::testing::Test {
protected:
    PropertiesFileTest() { Form.SetName("Form1"); }

    // A translator owned by Form (the form frees it).
    TPhrasemill* NewTranslator(int Locale, const TEntries& Entries = {})
    {
        auto* translator = new TPhrasemill(&Form);
        translator->SetLocale(Locale);
        filestest::Fill(*translator, Entries);
        return translator;
    }

    filestest::TTempDir Dir;
    std::string Texts = Dir.File("texts.txt");
    rtl::TForm Form{nullptr};
};

TEST_F(PropertiesFileTest, SavesTheExampleFile)
{
    WriteBytes(Texts, ReadBytes(DataFile("properties-example", "before.txt")));
    NewTranslator(7, ExampleTable)->SaveTo(Texts);
    EXPECT_TRUE(MatchesGolden(DataFile("properties-example", "expected.txt"), ReadBytes(Texts)));
}

TEST_F(PropertiesFileTest, SavingIntoAMissingFileCreatesIt)
{
    NewTranslator(7, ExampleTable)->SaveTo(Texts);
    const std::string example = ReadBytes(DataFile("properties-example", "expected.txt"));
    EXPECT_EQ(ReadBytes(Texts), example.substr(0, example.find("#1Form2")));
}

TEST_F(PropertiesFileTest, TwelveEntriesSortAsTextAndLoadBackInFileOrder)
{
    const TEntries words = {{"Apple", "Apfel"},       {"Banana", "Banane"},  {"Cherry", "Kirsche"},
                            {"Date", "Dattel"},       {"Elder", "Holunder"}, {"Fig", "Feige"},
                            {"Grape", "Traube"},      {"Hazel", "Hasel"},    {"Iris", "Schwertlilie"},
                            {"Juniper", "Wacholder"}, {"Kiwi", "Kiwi"},      {"Lemon", "Zitrone"}};
    NewTranslator(7, words)->SaveTo(Texts);
    ASSERT_TRUE(MatchesGolden(DataFile("properties-twelve", "expected.txt"), ReadBytes(Texts)));

    TPhrasemill* loaded = NewTranslator(7);
    ASSERT_TRUE(loaded->LoadFrom(Texts));
    EXPECT_EQ(filestest::EntriesOf(*loaded), words);
    // Entries are appended in file order: Res0, Res1, Res10, Res11, Res2, ...
    const TTable expected = {{{"Apple", 0},
                              {"Banana", 1},
                              {"Cherry", 4},
                              {"Date", 5},
                              {"Elder", 6},
                              {"Fig", 7},
                              {"Grape", 8},
                              {"Hazel", 9},
                              {"Iris", 10},
                              {"Juniper", 11},
                              {"Kiwi", 2},
                              {"Lemon", 3}},
                             {"Apfel", "Banane", "Kiwi", "Zitrone", "Kirsche", "Dattel", "Holunder", "Feige", "Traube",
                              "Hasel", "Schwertlilie", "Wacholder"}};
    EXPECT_EQ(TableOf(*loaded), expected);
}

TEST_F(PropertiesFileTest, SavingAnEmptyTableRemovesTheOwnersLines)
{
    // With other owners' lines left, and with nothing left (an empty file).
    for (const char* golden : {"properties-empty-table", "properties-empty-table-only-owner"}) {
        WriteBytes(Texts, ReadBytes(DataFile(golden, "before.txt")));
        NewTranslator(7)->SaveTo(Texts);
        EXPECT_TRUE(MatchesGolden(DataFile(golden, "expected.txt"), ReadBytes(Texts))) << golden;
    }
}

TEST_F(PropertiesFileTest, SavingKeepsAnotherLocalesLines)
{
    WriteBytes(Texts, ReadBytes(DataFile("properties-other-locale", "before.txt")));
    NewTranslator(7, {{"Cancel", "Abbrechen"}, {"Close", ""}})->SaveTo(Texts);
    EXPECT_TRUE(MatchesGolden(DataFile("properties-other-locale", "expected.txt"), ReadBytes(Texts)));
}

// A file edited by hand is out of order. A save into it once inserted the
// new lines by bisection, which in such a file lands where it happens to,
// so a translation line could come before its original line and a load
// lost it. Now the owner's lines go as one block, in order, where its
// first line was; every other line keeps its place.
TEST_F(PropertiesFileTest, SavesIntoFilesOutOfOrderLoadBack)
{
    using TLines = std::vector<std::string>;
    const TEntries first = {{"Banana", "Banane"}, {"Cherry", "Kirsche"}, {"Date", "Dattel"},   {"Elder", "Holunder"},
                            {"Fig", "Feige"},     {"Grape", "Traube"},   {"Hazel", "Hasel"},   {"Iris", "Lilie"},
                            {"Juniper", ""},      {"Kiwi", "Kiwi"},      {"Lemon", "Zitrone"}, {"Mango", "Mango"}};
    // Apricot comes first, so every entry moves up by one.
    TEntries table = {{"Apricot", "Aprikose"}};
    for (const auto& [original, translation] : first)
        table.emplace_back(original, translation.empty() ? "Wacholder" : translation + "!");
    TEntries nine;
    for (const auto& [original, translation] : first)
        nine.emplace_back(original, original + " (9)");

    // The file as saves leave it: Form1's lines of locales 9 and 7 between
    // two other owners' lines.
    const std::string other = "#1Form0.Res0%-1='Other'";
    const std::string last = "#1Form2.Res0%-1='Help'";
    WriteBytes(Texts, CrLf({other, last}));
    NewTranslator(9, nine)->SaveTo(Texts);
    NewTranslator(7, first)->SaveTo(Texts);
    const auto linesOf = [](const std::string& Text) {
        TLines lines;
        for (std::size_t start = 0; start < Text.size();) {
            const std::size_t end = Text.find("\r\n", start);
            lines.push_back(Text.substr(start, end - start));
            start = end + 2;
        }
        return lines;
    };
    const TLines saved = linesOf(ReadBytes(Texts));
    ASSERT_EQ(saved.size(), 2 + 3 * first.size());
    const auto isOwners = [](const std::string& Line) { return Line.starts_with("#1Form1."); };

    const struct {
        const char* name;
        TLines before;
    } rows[] = {
        {"a blank line at the end",
         [&] {
             TLines l = saved;
             l.push_back("");
             return l;
         }()},
        {"a note at the top",
         [&] {
             TLines l = saved;
             l.insert(l.begin(), "; texts of the shop");
             return l;
         }()},
        {"a blank line among the owner's lines",
         [&] {
             TLines l = saved;
             l.insert(l.begin() + 17, "");
             return l;
         }()},
        {"another owner's lines interleaved",
         [&] {
             TLines l;
             for (std::size_t i = 0; i < saved.size(); ++i) {
                 l.push_back(saved[i]);
                 if (isOwners(saved[i]) && i % 5 == 0)
                     l.push_back("#1Form3.Res" + std::to_string(i) + "%-1='x'");
             }
             return l;
         }()},
        {"lines in reverse order", TLines(saved.rbegin(), saved.rend())},
        {"the owner's lines of locale 9 only, out of order",
         [&] {
             TLines l;
             for (const std::string& line : saved)
                 if (line.find("%7=") == std::string::npos)
                     l.push_back(line);
             std::swap(l[1], l[l.size() - 2]);
             return l;
         }()},
        {"no lines of the owner", {last, "", other}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteBytes(Texts, CrLf(row.before));
        NewTranslator(7, table)->SaveTo(Texts);
        const TLines after = linesOf(ReadBytes(Texts));

        // Every other line stays, in its order; the owner's lines stand
        // together, in order, where its first line was.
        TLines othersBefore;
        TLines othersAfter;
        std::copy_if(row.before.begin(), row.before.end(), std::back_inserter(othersBefore),
                     [&](const std::string& Line) { return !isOwners(Line); });
        std::copy_if(after.begin(), after.end(), std::back_inserter(othersAfter),
                     [&](const std::string& Line) { return !isOwners(Line); });
        EXPECT_EQ(othersAfter, othersBefore);
        const auto firstOwners = [&](const TLines& Lines) {
            return std::find_if(Lines.begin(), Lines.end(), isOwners) - Lines.begin();
        };
        const auto blockStart = after.begin() + firstOwners(after);
        const auto blockEnd = std::find_if_not(blockStart, after.end(), isOwners);
        EXPECT_EQ(std::find_if(blockEnd, after.end(), isOwners), after.end()) << "the owner's lines stand together";
        EXPECT_TRUE(std::is_sorted(blockStart, blockEnd));
        EXPECT_EQ(firstOwners(after),
                  std::min(firstOwners(row.before), static_cast<std::ptrdiff_t>(othersBefore.size())));

        // Both locales load back what they saved.
        TPhrasemill* seven = NewTranslator(7);
        ASSERT_TRUE(seven->LoadFrom(Texts));
        EXPECT_EQ(filestest::EntriesOf(*seven), table);
        if (row.name != std::string("no lines of the owner")) {
            TEntries expectedNine = {{"Apricot", ""}};
            expectedNine.insert(expectedNine.end(), nine.begin(), nine.end());
            TPhrasemill* loadedNine = NewTranslator(9);
            ASSERT_TRUE(loadedNine->LoadFrom(Texts));
            EXPECT_EQ(filestest::EntriesOf(*loadedNine), expectedNine);
        }
    }
}

// A load changes the lists in one batch; lookups must see the merged table
// once it is done, also the entries it re-pointed, and after a load that
// stopped at a bad line.
TEST_F(PropertiesFileTest, LookupsSeeWhatALoadMerged)
{
    const auto lookup = [](TPhrasemill& Translator, const std::string& Original) {
        char buffer[256] = {};
        Original.copy(buffer, Original.size());
        int length = 0;
        return Translator.TranslateBuffer(buffer, length, sizeof buffer) ? std::string(buffer, length) : "(none)";
    };
    WriteBytes(Texts, ReadBytes(DataFile("properties-example", "expected.txt")));
    TPhrasemill* translator = NewTranslator(7, {{"Cancel", "X"}, {"Extra", "Y"}});
    ASSERT_TRUE(translator->LoadFrom(Texts));
    EXPECT_EQ(lookup(*translator, "Cancel"), "Abbrechen");
    EXPECT_EQ(lookup(*translator, "Can't save"), "Kann nicht speichern");
    EXPECT_EQ(lookup(*translator, "Extra"), "Y");
    EXPECT_EQ(lookup(*translator, "Close"), "(none)");

    WriteBytes(Texts, CrLf({"#1Form1.Res0%-1='Open'", "#1Form1.Res0%7='Oeffnen'", "#1Form1.Res1%x='bad'"}));
    EXPECT_THROW(translator->LoadFrom(Texts), rtl::EConvertError);
    EXPECT_EQ(lookup(*translator, "Open"), "Oeffnen");
}

// The block in full, for the simplest hand edit: a note above the lines.
TEST_F(PropertiesFileTest, ANoteAboveTheLinesKeepsItsPlace)
{
    WriteBytes(Texts,
               CrLf({"; do not edit", "#1Form1.Res0%-1='Cancel'", "#1Form1.Res0%7='X'", "#1Form2.Res0%-1='Help'"}));
    NewTranslator(7, {{"Cancel", "Abbrechen"}, {"Close", "Schliessen"}})->SaveTo(Texts);
    EXPECT_EQ(ReadBytes(Texts),
              CrLf({"; do not edit", "#1Form1.Res0%-1='Cancel'", "#1Form1.Res0%7='Abbrechen'",
                    "#1Form1.Res1%-1='Close'", "#1Form1.Res1%7='Schliessen'", "#1Form2.Res0%-1='Help'"}));
}

struct LoadRow {
    const char* name;
    int locale;
    TEntries before;
    TTable expected;
};

TEST_F(PropertiesFileTest, LoadsTheExampleFile)
{
    const LoadRow rows[] = {
        {"locale 7 into an empty table",
         7,
         {},
         {{{"Can't save", 0}, {"Cancel", 1}, {"Close", 2}, {"Line 1\r\nLine 2", 3}},
          {"Kann nicht speichern", "Abbrechen", "", "Zeile 1\r\nZeile 2"}}},
        // Cancel is pointed at a new entry; the one that held X stays behind.
        {"locale 7 into Cancel = X, Extra = Y",
         7,
         {{"Cancel", "X"}, {"Extra", "Y"}},
         {{{"Can't save", 2}, {"Cancel", 3}, {"Close", 4}, {"Extra", 1}, {"Line 1\r\nLine 2", 5}},
          {"X", "Y", "Kann nicht speichern", "Abbrechen", "", "Zeile 1\r\nZeile 2"}}},
        {"locale 9, which the file lacks",
         9,
         {},
         {{{"Can't save", 0}, {"Cancel", 1}, {"Close", 2}, {"Line 1\r\nLine 2", 3}}, {"", "", "", ""}}},
    };
    for (const LoadRow& row : rows) {
        TPhrasemill* translator = NewTranslator(row.locale, row.before);
        ASSERT_TRUE(translator->LoadFrom(DataFile("properties-example", "expected.txt"))) << row.name;
        EXPECT_EQ(TableOf(*translator), row.expected) << row.name;
    }
}

struct HandMadeRow {
    const char* name;
    int locale;
    std::vector<std::string> lines;
    TEntries expected;
};

TEST_F(PropertiesFileTest, TranslationLinesWithoutTheirOriginalLineBeforeThemAreIgnored)
{
    const HandMadeRow rows[] = {
        {"no original line for the key", 7, {"#1Form1.Res0%-1='A'", "#1Form1.Res1%7='lost'"}, {{"A", ""}}},
        {"the original line after it", 7, {"#1Form1.Res0%7='early'", "#1Form1.Res0%-1='A'"}, {{"A", ""}}},
        {"the first line, with an empty key", 7, {"#1Form1.%7='nowhere'", "#1Form1.Res0%-1='A'"}, {{"A", ""}}},
        {"a locale with a leading zero keeps a surplus digit in its key",
         7,
         {"#1Form1.Res0%-1='A'", "#1Form1.Res0%07='zero'"},
         {{"A", ""}}},
        {"a negative locale sorts before the original line",
         -10,
         {"#1Form1.Res0%-10='minus'", "#1Form1.Res0%-1='A'"},
         {{"A", ""}}},
        {"lines in their place",
         7,
         {"#1Form1.Res0%-1='A'", "#1Form1.Res0%7='a'", "#1Form1.Res1%-1='B'", "#1Form1.Res1%7='b'"},
         {{"A", "a"}, {"B", "b"}}},
    };
    for (const HandMadeRow& row : rows) {
        WriteBytes(Texts, CrLf(row.lines));
        TPhrasemill* translator = NewTranslator(row.locale);
        ASSERT_TRUE(translator->LoadFrom(Texts)) << row.name;
        EXPECT_EQ(filestest::EntriesOf(*translator), row.expected) << row.name;
    }
}

TEST_F(PropertiesFileTest, NegativeLocaleSavesLinesItCannotLoadBack)
{
    NewTranslator(-10, {{"A", "minus"}})->SaveTo(Texts);
    EXPECT_EQ(ReadBytes(Texts), CrLf({"#1Form1.Res0%-10='minus'", "#1Form1.Res0%-1='A'"}));
    TPhrasemill* loaded = NewTranslator(-10);
    loaded->LoadFrom(Texts);
    EXPECT_EQ(filestest::EntriesOf(*loaded), (TEntries{{"A", ""}}));
}

TEST_F(PropertiesFileTest, LocaleMinusOneSavesTranslationsAsFurtherOriginals)
{
    NewTranslator(-1, {{"Cancel", "Abbrechen"}})->SaveTo(Texts);
    EXPECT_EQ(ReadBytes(Texts), CrLf({"#1Form1.Res0%-1='Abbrechen'", "#1Form1.Res0%-1='Cancel'"}));
    TPhrasemill* loaded = NewTranslator(-1);
    loaded->LoadFrom(Texts);
    EXPECT_EQ(filestest::EntriesOf(*loaded), (TEntries{{"Abbrechen", ""}, {"Cancel", ""}}));
}

TEST_F(PropertiesFileTest, LongValuesAreCutOnLoading)
{
    const std::string original(5000, 'a');
    NewTranslator(7, {{original, "short"}})->SaveTo(Texts);
    TPhrasemill* loaded = NewTranslator(7);
    loaded->LoadFrom(Texts);
    // The literal "'aaa...'" keeps its first 4095 bytes: the quote and 4094 a.
    EXPECT_EQ(filestest::EntriesOf(*loaded), (TEntries{{std::string(4094, 'a'), "short"}}));
}

TEST_F(PropertiesFileTest, UnnamedOwnersOfOneClassShareTheirLines)
{
    TMainForm first(nullptr);
    TMainForm second(nullptr);
    auto* saver = new TPhrasemill(&first);
    saver->SetLocale(7);
    saver->SetTranslation("Cancel", "Abbrechen");
    EXPECT_EQ(Pml::PropertiesOwnerName(*saver), "MainForm");
    saver->SaveTo(Texts);
    EXPECT_EQ(ReadBytes(Texts), CrLf({"#1MainForm.Res0%-1='Cancel'", "#1MainForm.Res0%7='Abbrechen'"}));

    auto* loader = new TPhrasemill(&second);
    loader->SetLocale(7);
    loader->LoadFrom(Texts);
    EXPECT_EQ(filestest::EntriesOf(*loader), (TEntries{{"Cancel", "Abbrechen"}}));
}

TEST_F(PropertiesFileTest, TranslatorWithoutOwnerCannotUseTheFile)
{
    WriteBytes(Texts, "#1Form1.Res0%-1='A'\r\n");
    TPhrasemill translator(nullptr);
    translator.SetName("Phrasemill1");
    const std::string message =
        "Translator Phrasemill1 has no owner: a properties file keys its lines by the owner's name";
    for (const auto& operation : {std::function<void()>([&] { translator.SaveTo(Texts); }),
                                  std::function<void()>([&] { translator.LoadFrom(Texts); })}) {
        try {
            operation();
            ADD_FAILURE() << "no error";
        } catch (const rtl::EComponentError& error) {
            EXPECT_EQ(error.Message(), message);
        }
    }
    EXPECT_EQ(ReadBytes(Texts), "#1Form1.Res0%-1='A'\r\n");
    EXPECT_EQ(translator.ResStrings()->Count(), 0);
    // A missing file is reported before the owner is needed.
    EXPECT_FALSE(translator.LoadFrom(Dir.File("missing.txt")));
}

TEST_F(PropertiesFileTest, LoadingAMissingFileChangesNothing)
{
    TPhrasemill* translator = NewTranslator(7, {{"Cancel", "Abbrechen"}});
    const TTable before = TableOf(*translator);
    EXPECT_FALSE(translator->LoadFrom(Dir.File("missing.txt")));
    EXPECT_EQ(TableOf(*translator), before);
}

struct BadFileRow {
    const char* name;
    std::vector<std::string> lines;
    int line;
    std::string message;
};

TEST_F(PropertiesFileTest, SaveNamesTheLastBadLineAndWritesNothing)
{
    const BadFileRow rows[] = {
        {"a locale that is no number",
         {"#1Form1.Res0%-1='A'", "#1Form1.Res0%x7='a'"},
         2,
         "'x7' is not a valid integer value"},
        {"two bad lines",
         {"#1Form1.Res0%one='A'", "#1Form1.Res0%-1='A'", "#1Form1.Res0%two='a'"},
         3,
         "'two' is not a valid integer value"},
        {"no \"%\"", {"#1Form1.Res0='A'"}, 1, "'#1Form1.Res0' is not a valid integer value"},
        {"no \"=\"", {"#1Form1.Res0%7"}, 1, "'' is not a valid integer value"},
    };
    for (const BadFileRow& row : rows) {
        const std::string text = CrLf(row.lines) + "#1Form2.Res0%bad='other owners are never converted'\r\n";
        WriteBytes(Texts, text);
        try {
            NewTranslator(7, {{"B", "b"}})->SaveTo(Texts);
            ADD_FAILURE() << "no error: " << row.name;
        } catch (const rtl::EConvertError& error) {
            EXPECT_EQ(error.Message(), Texts + ":" + std::to_string(row.line) + ": " + row.message) << row.name;
        }
        EXPECT_EQ(ReadBytes(Texts), text) << row.name;
    }
}

TEST_F(PropertiesFileTest, LoadNamesTheBadLineAndKeepsWhatItMergedBefore)
{
    const BadFileRow rows[] = {
        {"a locale that is no number",
         {"#1Form1.Res0%-1='A'", "#1Form1.Res0%7='a'", "#1Form2.Res0%bad='never converted'", "#1Form1.Res1%x='B'"},
         4,
         "'x' is not a valid integer value"},
        {"a \"#\" without a digit",
         {"#1Form1.Res0%-1='A'", "#1Form1.Res0%7='a'", "#1Form1.Res1%-1='B'#", "#1Form1.Res2%-1='C'"},
         3,
         "'#' at position 4 of the literal is not followed by a digit"},
    };
    for (const BadFileRow& row : rows) {
        WriteBytes(Texts, CrLf(row.lines));
        TPhrasemill* translator = NewTranslator(7);
        try {
            translator->LoadFrom(Texts);
            ADD_FAILURE() << "no error: " << row.name;
        } catch (const rtl::EConvertError& error) {
            EXPECT_EQ(error.Message(), Texts + ":" + std::to_string(row.line) + ": " + row.message) << row.name;
        }
        EXPECT_EQ(filestest::EntriesOf(*translator), (TEntries{{"A", "a"}})) << row.name;
    }
}

// Makes one step of the atomic replacement fail.
const char* FailingStep = nullptr;
int FailStep(const char* Step)
{
    return std::string(Step) == FailingStep ? ENOSPC : 0;
}

TEST_F(PropertiesFileTest, FailedWriteLeavesTheOldFileWhole)
{
    const std::string old = ReadBytes(DataFile("properties-example", "before.txt"));
    for (const char* step : {"create", "write", "sync", "rename"}) {
        WriteBytes(Texts, old);
        FailingStep = step;
        rtl::SetFileFaultHook(FailStep);
        EXPECT_THROW(NewTranslator(7, ExampleTable)->SaveTo(Texts), rtl::EFCreateError) << step;
        rtl::SetFileFaultHook(nullptr);
        EXPECT_EQ(ReadBytes(Texts), old) << step;
        EXPECT_EQ(Dir.Entries(), std::set<std::string>{"texts.txt"}) << step;
    }
}

TEST_F(PropertiesFileTest, SaveShowsTheHourglassAndRestoresTheCursor)
{
    std::vector<Pml::TCursor> shown;
    Pml::SetScreenCursor(5);
    Pml::OnScreenCursorChange = [&](Pml::TCursor cursor) { shown.push_back(cursor); };
    NewTranslator(7, ExampleTable)->SaveTo(Texts);
    EXPECT_EQ(shown, (std::vector<Pml::TCursor>{Pml::crHourGlass, 5}));

    shown.clear();
    WriteBytes(Texts, "#1Form1.Res0%x='A'\r\n");
    EXPECT_THROW(NewTranslator(7)->SaveTo(Texts), rtl::EConvertError);
    EXPECT_EQ(shown, (std::vector<Pml::TCursor>{Pml::crHourGlass, 5}));
    Pml::OnScreenCursorChange = nullptr;
    Pml::SetScreenCursor(Pml::crDefault);
}

class TFakeToolServices : public rtl::TIToolServices {
public:
    std::string GetProjectName() override { return "/projects/demo/demo.dpr"; }
};

TEST_F(PropertiesFileTest, AppDirIsTheProgramsOrWhileDesigningTheProjects)
{
    EXPECT_EQ(NewTranslator(7)->GetAppDir(), rtl::ExtractFilePath(rtl::Application->ExeName()));
    EXPECT_EQ(NewTranslator(7)->GetAppDir().back(), rtl::PathDelim);

    rtl::TForm designed(nullptr);
    designed.SetDesigning(true);
    auto* designing = new TPhrasemill(&designed);
    EXPECT_EQ(designing->GetAppDir(), "") << "no tool services";
    TFakeToolServices services;
    rtl::ToolServices = &services;
    EXPECT_EQ(designing->GetAppDir(), "/projects/demo/");
    rtl::ToolServices = nullptr;
}

} // namespace

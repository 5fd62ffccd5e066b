// The editor's working copy without a dialog, and without Qt Widgets:
// opening a translator (with the import offer) or a bare table, the memo's
// commit, New, Remove, Include, the hand-over to a table and the file
// commands. The import offer's questions are answered from a script.
#include <PmlEdit/CodePageText.h>
#include <PmlEdit/SortedTextModel.h>
#include <PmlEdit/WorkingCopy.h>

#include <Pml/Phrasemill.h>
#include <Pml/Table.h>

#include <rtl/Application.h>
#include <rtl/StringList.h>
#include <rtl/SysUtils.h>

#include "TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace PmlEdit;
using Pml::TPhrasemill;

namespace {

using TTable = std::vector<std::pair<std::string, std::string>>; // original, translation
using TStrings = std::vector<std::string>;

// A form with translators on it, freed with everything it owns.
struct TForm {
    // Each case builds a fresh TForm, so the translators added to it last only for that case's
    // loop iteration.
    std::unique_ptr<rtl::TForm> Owner = std::make_unique<rtl::TForm>(nullptr);

    // Creates a translator with the form's owner as its owner, names it and fills it pair by pair.
    // The raw pointer returned is never deleted here. The order of Add calls is the order the
    // siblings follow the edited translator on the owner, and the import-offer cases depend on
    // that order.
    TPhrasemill* Add(const std::string& Name, const TTable& Table)
    {
        auto* translator = new TPhrasemill(Owner.get());
        translator->SetName(Name);
        // Pairs are set in the order given. The copy's rows still come out sorted, as the expected
        // tables show.
        for (const auto& [original, translation] : Table)
            translator->SetTranslation(original, translation);
        return translator;
    }
};

// Lists only the originals, in the copy's row order, for checks that compare the order and not the
// texts.
TStrings Rows(const TWorkingCopy& Copy)
{
    TStrings rows;
    for (int row = 0; row < Copy.Rows().Count(); ++row)
        rows.push_back(Copy.Rows().Original(row));
    return rows;
}

// Each row with its text, in the list's order.
TTable Table(const TWorkingCopy& Copy)
{
    TTable table;
    for (int row = 0; row < Copy.Rows().Count(); ++row)
        table.emplace_back(Copy.Rows().Original(row), std::string(Copy.TextOf(row)));
    return table;
}

// Copies an rtl string list into a std::vector so gtest can compare it and print it.
TStrings Texts(const rtl::TStrings& Strings)
{
    TStrings texts;
    for (int i = 0; i < Strings.Count(); ++i)
        texts.push_back(Strings.Strings(i));
    return texts;
}

// Binary mode keeps CR LF as written. If the file is missing, the stream fails and the result is
// an empty string.
std::string ReadFile(const std::string& Name)
{
    std::ifstream in(Name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every test answers the copy's questions from a script (Yes or No, in
// order), and every scripted answer must have been asked for.
class WorkingCopyTest : public ::testing::Test {
protected:
    // Leftover answers mean the copy asked fewer questions than were scripted. The test then fails
    // here, even if every other check passed.
    void TearDown() override { EXPECT_TRUE(FAnswers.empty()) << FAnswers.size() << " answers never asked for"; }

    // Answers are consumed from the front, so the first question asked gets the first scripted
    // answer.
    std::deque<bool> FAnswers;
    // Every question is recorded, including an unscripted one, so cases can check both the count
    // and the exact wording.
    std::vector<std::string> FAsked;
    // An unscripted question is reported as a failure and then answered No, so the code under test
    // carries on.
    const TWorkingCopy::TAskYesNo FAsk = [this](const QString& Question) {
        FAsked.push_back(Question.toStdString());
        if (FAnswers.empty()) {
            ADD_FAILURE() << "no scripted answer left for " << FAsked.back();
            return false;
        }
        const bool yes = FAnswers.front();
        FAnswers.pop_front();
        return yes;
    };
    // The code page for the tests that do not vary it; 65001 is the Windows code page number for
    // UTF-8.
    TCodePageText FUtf8{65001};
};

// --- opening and the import offer ---

struct TOpening {
    const char* Name;
    TTable Edited;
    std::vector<TTable> Siblings; // translators on the same owner, after the edited one
    // False opens a translator created with no owner. There are then no siblings to offer, and
    // HasOwner is expected to be false.
    bool Owned;
    // Consumed one per question, so the count must match the number of offers made.
    std::vector<bool> Answers; // Yes, in order
    TStrings Asked;            // the siblings named in the offers
    // The copy's rows after opening, sorted, each with its text.
    TTable Expected;
    // Expected to be true only in the cases where an offer was accepted.
    bool Modified;
};

TEST_F(WorkingCopyTest, OpeningCopiesTheTableAndOffersAnImportToAnEmptyOne)
{
    const TTable two{{"Open", "Öffnen"}, {"Close", "Schließen"}};
    const TTable one{{"Help", "Hilfe"}};
    // An accepted import brings in the sibling's originals with empty texts, not its translations,
    // and after one Yes no later sibling is offered. For example, "first declined, second
    // accepted" asks about S0, then S1, and ends with the single row Help with an empty text.
    const TOpening cases[] = {
        {"translated: copied, nothing offered",
         two,
         {one},
         true,
         {},
         {},
         {{"Close", "Schließen"}, {"Open", "Öffnen"}},
         false},
        {"empty without siblings", {}, {}, true, {}, {}, {}, false},
        {"empty without an owner", {}, {}, false, {}, {}, {}, false},
        {"sibling declined", {}, {two}, true, {false}, {"S0"}, {}, false},
        {"first declined, second accepted", {}, {two, one}, true, {false, true}, {"S0", "S1"}, {{"Help", ""}}, true},
        {"first accepted, second never offered",
         {},
         {two, one},
         true,
         {true},
         {"S0"},
         {{"Close", ""}, {"Open", ""}},
         true},
        {"a sibling without translations is not offered", {}, {{}, one}, true, {true}, {"S1"}, {{"Help", ""}}, true},
    };
    // Everything the copy sees is rebuilt per case; only the fixture's answer and question lists
    // carry over.
    for (const TOpening& test : cases) {
        SCOPED_TRACE(test.Name);
        TForm form;
        // Declared outside the form so the case without an owner has a translator to open. It
        // outlives the copy within this iteration.
        TPhrasemill unowned(nullptr);
        TPhrasemill* edited = &unowned;
        if (test.Owned)
            edited = form.Add("Edited", test.Edited);
        for (std::size_t i = 0; i < test.Siblings.size(); ++i)
            form.Add("S" + std::to_string(i), test.Siblings[i]);
        // Placed on the owner after the siblings, so the offer loop meets a component of another
        // kind.
        new rtl::TComponent(form.Owner.get()); // not a translator: passed over
        // Both lists are reset for each case because the fixture lasts for the whole test.
        FAsked.clear();
        FAnswers.assign(test.Answers.begin(), test.Answers.end());

        TWorkingCopy copy(FUtf8);
        copy.Open(edited, FAsk);
        EXPECT_EQ(Table(copy), test.Expected);
        EXPECT_EQ(copy.Modified(), test.Modified);
        EXPECT_EQ(copy.HasOwner(), test.Owned);
        // ASSERT stops the case when the counts differ, before the loop below compares them
        // element by element.
        ASSERT_EQ(FAsked.size(), test.Asked.size());
        for (std::size_t i = 0; i < FAsked.size(); ++i)
            EXPECT_EQ(FAsked[i], "Do you want to include resource strings from " + test.Asked[i] + " ?");
    }
}

TEST_F(WorkingCopyTest, TheImportReadsOnlyTheOtherTranslatorsOriginals)
{
    // Texts no original refers to make the translation count exceed the
    // originals; the import stops at the last original.
    TForm form;
    // Edited starts empty so that an offer is made; Other is its only sibling.
    TPhrasemill* edited = form.Add("Edited", {});
    TPhrasemill* other = form.Add("Other", {{"One", "Eins"}, {"Two", "Zwei"}});
    rtl::TStringList texts;
    texts.Add("Eins");
    texts.Add("Zwei");
    texts.Add("Drei (unreferenced)");
    // Other now has two originals but three texts, and the third text belongs to no original.
    other->SetTranslations(&texts);
    FAnswers.push_back(true);
    TWorkingCopy copy(FUtf8);
    copy.Open(edited, FAsk);
    EXPECT_EQ(Rows(copy), (TStrings{"One", "Two"}));
    // The copy holds two texts, not three: only those the imported originals refer to are counted.
    EXPECT_EQ(copy.Translations().Count(), 2);
}

TEST_F(WorkingCopyTest, OpeningWithoutATranslatorGivesAnEmptyCopy)
{
    TWorkingCopy copy(FUtf8);
    // A null translator has no siblings, so FAsk is never called and no answers are scripted.
    copy.Open(nullptr, FAsk);
    EXPECT_EQ(copy.Rows().Count(), 0);
    EXPECT_FALSE(copy.HasOwner());
    // Any exception thrown here would fail the test, and that is all this line checks.
    copy.WriteBack(); // nothing to write to
}

// --- the memo's commit ---

struct TCommit {
    const char* Name;
    // The code page the copy decodes and encodes with. The 1252 cases show characters lost on
    // encoding.
    unsigned CodePage;
    // The text's bytes as stored in the translator before the commit.
    std::string Stored;
    // What the memo holds, as Unicode text.
    QString Memo;
    std::string Expected;
    // Both Commit's result and the Modified flag are expected to equal this.
    bool Changed;
};

TEST_F(WorkingCopyTest, ACommitStoresWhatTheMemoChanged)
{
    // A change is decided on the encoded bytes, not on the memo's characters. In code page 1252, Ω
    // encodes to '?': against a stored '?' that is no change, but against 'x' it is one. The
    // memo's "a\nb" becomes "a\r\nb", which equals the stored bytes, so it is unchanged. A memo
    // decoded from bytes that are invalid in UTF-8 and left untouched keeps those bytes.
    const TCommit cases[] = {
        {"the same text", 65001, "Hallo", "Hallo", "Hallo", false},
        {"a change of letter case", 65001, "Hallo", "HALLO", "HALLO", true},
        {"appended", 65001, "Hallo", "Hallo Welt", "Hallo Welt", true},
        {"a line break is CR LF", 65001, "Hallo", "Hallo\nWelt", "Hallo\r\nWelt", true},
        {"CR LF reads as the memo's line break", 65001, "a\r\nb", "a\nb", "a\r\nb", false},
        {"emptied", 65001, "Hallo", "", "", true},
        {"bytes the code page cannot show survive an untouched memo", 65001, "bad \xff byte",
         TCodePageText(65001).Decode("bad \xff byte"), "bad \xff byte", false},
        {"a character the code page lacks becomes '?'", 1252, "x", QStringLiteral("Ω"), "?", true},
        {"typed text that encodes to the stored bytes is no change", 1252, "?", QStringLiteral("Ω"), "?", false},
        {"another code page's bytes", 1252, "\xd6", QStringLiteral("Öl"), "\xd6l", true},
    };
    for (const TCommit& test : cases) {
        SCOPED_TRACE(test.Name);
        TForm form;
        // A code page object per case, so the 1252 cases encode differently from the fixture's
        // UTF-8 one.
        const TCodePageText text(test.CodePage);
        TWorkingCopy copy(text);
        // The second row, World, checks that a commit touches only its own row.
        copy.Open(form.Add("T", {{"Hello", test.Stored}, {"World", "Welt"}}), FAsk);
        // The row is looked up rather than assumed, because rows follow the sorted order, not the
        // order the pairs were set.
        const int row = copy.RowOf("Hello");
        EXPECT_EQ(copy.Commit(row, test.Memo), test.Changed);
        EXPECT_EQ(std::string(copy.TextOf(row)), test.Expected);
        EXPECT_EQ(copy.Modified(), test.Changed);
        EXPECT_EQ(std::string(copy.TextOf(copy.RowOf("World"))), "Welt");
    }
}

TEST_F(WorkingCopyTest, RestorePutsTheTextBackAndKeepsTheFlag)
{
    TForm form;
    TWorkingCopy copy(FUtf8);
    copy.Open(form.Add("T", {{"Hello", "Hallo"}}), FAsk);
    copy.Commit(0, "X");
    copy.Restore(0, "Hallo");
    EXPECT_EQ(copy.TextOf(0), "Hallo");
    // The flag stays set even though the text now equals what was opened.
    EXPECT_TRUE(copy.Modified());
}

// --- finding rows ---

TEST_F(WorkingCopyTest, RowOfFindsTheExactOriginalAmongCaseVariants)
{
    TForm form;
    TWorkingCopy copy(FUtf8);
    copy.Open(form.Add("T", {{"b", "1"}, {"B", "2"}, {"a", "3"}, {"C", "4"}}), FAsk);
    // Sorting ignores case, and between case variants the uppercase one comes first, giving a, B,
    // b, C.
    ASSERT_EQ(Rows(copy), (TStrings{"a", "B", "b", "C"}));
    // Lookup is exact. c and A have case variants in the list but no exact match, so they give -1,
    // as do the empty string and the absent d.
    const std::pair<std::string, int> cases[] = {{"a", 0},  {"B", 1},  {"b", 2}, {"C", 3},
                                                 {"c", -1}, {"A", -1}, {"", -1}, {"d", -1}};
    for (const auto& [original, row] : cases)
        EXPECT_EQ(copy.RowOf(original), row) << original;
}

// --- New and Remove ---

TEST_F(WorkingCopyTest, AddTakesOnlyOriginalsThatAreNotThereIgnoringCase)
{
    struct TAdd {
        QString Original;
        int Row;
        TStrings Rows;
    };
    // Add compares against existing rows ignoring case, so GAMMA matches Gamma, returns -1 and
    // adds nothing. A trailing space or a different letter makes the original new. The returned
    // row is its sorted position: Beta lands between Alpha and Gamma at 1, and the empty original
    // sorts first at 0.
    const TAdd cases[] = {
        {"Beta", 1, {"Alpha", "Beta", "Gamma"}},
        {"GAMMA", -1, {"Alpha", "Gamma"}},
        {"", 0, {"", "Alpha", "Gamma"}},
        {"Gamma ", 2, {"Alpha", "Gamma", "Gamma "}},
        {QStringLiteral("Öl"), 2, {"Alpha", "Gamma", "Öl"}},
    };
    for (const TAdd& test : cases) {
        SCOPED_TRACE(test.Original.toStdString());
        TForm form;
        TWorkingCopy copy(FUtf8);
        copy.Open(form.Add("T", {{"Alpha", "A"}, {"Gamma", "G"}}), FAsk);
        EXPECT_EQ(copy.Add(test.Original), test.Row);
        EXPECT_EQ(Rows(copy), test.Rows);
        // Checked only when a row was added, since -1 has no text to read.
        if (test.Row >= 0) {
            EXPECT_EQ(copy.TextOf(test.Row), "");
        }
        EXPECT_FALSE(copy.Modified()); // only a text typed for it is a change
    }
}

TEST_F(WorkingCopyTest, RemovePacksTheTexts)
{
    struct TRemove {
        const char* Name;
        std::vector<int> Rows;
        TTable Expected;
    };
    // Row numbers index the sorted list A, B, C, D. Removing 0 and 2, in either order, takes A and
    // C and leaves B with b and D with its empty text.
    const TRemove cases[] = {
        {"two rows", {0, 2}, {{"B", "b"}, {"D", ""}}},
        {"in any order", {2, 0}, {{"B", "b"}, {"D", ""}}},
        {"every row", {3, 1, 0, 2}, {}},
    };
    for (const TRemove& test : cases) {
        SCOPED_TRACE(test.Name);
        TForm form;
        // Set in the reverse of the sorted order A, B, C, D in which the rows appear.
        TPhrasemill* translator = form.Add("T", {{"D", ""}, {"C", "c"}, {"B", "b"}, {"A", "a"}});
        rtl::TStringList texts; // one more text that no original refers to
        // The translator's current texts are copied first, so the extra text comes after all of
        // them.
        for (const std::string& text : Texts(*translator->Translations()))
            texts.Add(text);
        texts.Add("unreferenced");
        translator->SetTranslations(&texts);
        TWorkingCopy copy(FUtf8);
        copy.Open(translator, FAsk);
        copy.Remove(test.Rows);
        EXPECT_EQ(Table(copy), test.Expected);
        // Packed: row i has text i, and no text is left without a row.
        ASSERT_EQ(copy.Translations().Count(), copy.Rows().Count());
        for (int row = 0; row < copy.Rows().Count(); ++row)
            EXPECT_EQ(copy.Rows().Index(row), row);
        // Removing rows counts as a change, even when every row is removed.
        EXPECT_TRUE(copy.Modified());
    }
}

// --- Include ---

TEST_F(WorkingCopyTest, IncludeAddsTheModulesNewStringsOnce)
{
    struct TInclude {
        const char* Name;
        TStrings Module;
        TTable Expected;
    };
    // The copy already has CANCEL, so every cancel variant in the module is skipped. Of apply and
    // Apply, and of the two Zebras, one row each is added with an empty text; the expected table
    // keeps the spelling Apply.
    const TInclude cases[] = {
        {"case variants and repeats once, rows already there skipped",
         {"cancel", "Zebra", "apply", "Cancel", "Apply", "Zebra"},
         {{"Apply", ""}, {"CANCEL", "x"}, {"Zebra", ""}}},
        {"nothing new", {"Cancel"}, {{"CANCEL", "x"}}},
        {"an empty module", {}, {{"CANCEL", "x"}}},
    };
    for (const TInclude& test : cases) {
        SCOPED_TRACE(test.Name);
        TForm form;
        TWorkingCopy copy(FUtf8);
        copy.Open(form.Add("T", {{"CANCEL", "x"}}), FAsk);
        TSortedTextModel module(FUtf8, nullptr);
        std::vector<TSortedTextModel::TRow> strings;
        for (const std::string& text : test.Module)
            strings.push_back({text, 0});
        module.Assign(std::move(strings));
        copy.Include(module);
        EXPECT_EQ(Table(copy), test.Expected);
        // The text list grows along with the rows, by one empty text for each original added.
        EXPECT_EQ(copy.Translations().Count(), static_cast<int>(test.Expected.size()));
        EXPECT_TRUE(copy.Modified()); // also when nothing was new
    }
}

// --- the hand-over to a table ---

TEST_F(WorkingCopyTest, TheRowsGoOverInOrdinalOrderTextsFirst)
{
    // The list shows a, B, b (ignoring case); lookups need B, a, b.
    TForm form;
    TPhrasemill* translator = form.Add("T", {{"b", "klein"}, {"B", "gross"}, {"a", "a"}});
    TWorkingCopy copy(FUtf8);
    copy.Open(translator, FAsk);
    ASSERT_EQ(Rows(copy), (TStrings{"a", "B", "b"}));
    // Row 0 is a in the list. Its committed text must arrive under a in the table, which shows
    // that the hand-over maps texts by original and not by list position.
    copy.Commit(0, "A!");
    // The target is created with locale 7, which the hand-over is expected to keep.
    Pml::TTable target(7);
    copy.HandOver(target);
    // Ordinal order compares byte values, so uppercase B comes before a and b.
    EXPECT_EQ(Texts(target.Originals()), (TStrings{"B", "a", "b"}));
    for (const auto& [original, translation] : TTable{{"B", "gross"}, {"a", "A!"}, {"b", "klein"}})
        EXPECT_EQ(target.TranslationOf(original), translation) << original;
    EXPECT_EQ(target.Locale(), 7);

    // Taken back, the copy holds the table again.
    Pml::TTable other;
    other.SetTranslation("Zebra", "Z");
    // TakeBack replaces every row with those of the other table, so nothing of a, B and b remains.
    copy.TakeBack(other);
    EXPECT_EQ(Table(copy), (TTable{{"Zebra", "Z"}}));
}

TEST_F(WorkingCopyTest, WriteBackWritesOnlyAChangedCopy)
{
    // Each pass builds its own form and translator, so the two passes do not share state.
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change ? "changed" : "unchanged");
        TForm form;
        TPhrasemill* translator = form.Add("T", {{"Word", "alt"}});
        TWorkingCopy copy(FUtf8);
        copy.Open(translator, FAsk);
        if (change)
            copy.Commit(0, "neu");
        translator->SetTranslation("Since", "opened"); // what writing back would replace
        copy.WriteBack();
        // When unchanged, WriteBack leaves the translator alone and Since survives. When changed,
        // the copy's table, which never saw Since, replaces the translator's, so Since reads as
        // empty.
        EXPECT_EQ(translator->TranslationOf("Word"), change ? "neu" : "alt");
        EXPECT_EQ(translator->TranslationOf("Since"), change ? "" : "opened");
    }
}

// --- a table of no translator (phrasemill edit's) ---

TEST_F(WorkingCopyTest, ABareTableIsCopiedAndWrittenBackWithoutAnImportOffer)
{
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty" : "translated");
        TForm form; // a translator with translations beside it is never offered
        form.Add("Other", {{"Help", "Hilfe"}});
        Pml::TTable table(7);
        if (!empty)
            table.SetTranslation("Open", "x");
        TWorkingCopy copy(FUtf8);
        // No owner name is given. The copy still opens, with no translator behind it and without
        // asking any question.
        copy.Open(table, std::nullopt);
        EXPECT_EQ(copy.Translator(), nullptr);
        EXPECT_FALSE(copy.Modified());
        EXPECT_EQ(Table(copy), (empty ? TTable{} : TTable{{"Open", "x"}}));
        // Add returns the new row, and Commit fills it straight away. Quit is new, so the row is
        // not -1.
        copy.Commit(copy.Add("Quit"), "Beenden");
        copy.WriteBack();
        EXPECT_EQ(table.TranslationOf("Quit"), "Beenden");
        // Open keeps its text, or stays absent in the empty case, so the write-back keeps what the
        // table had as well as the new row.
        EXPECT_EQ(table.TranslationOf("Open"), empty ? "" : "x");
        // The table's locale is expected to survive the write-back.
        EXPECT_EQ(table.Locale(), 7);
    }
}

TEST_F(WorkingCopyTest, ABareTableKeysItsPropertiesLinesByTheOwnerGiven)
{
    using TFileCommand = TWorkingCopy::TFileCommand;
    pmltest::TTempDir dir;
    const std::string file = dir.File("texts.prop");
    Pml::TTable table(7);
    table.SetTranslation("Open", "x");

    TWorkingCopy owned(FUtf8);
    // The owner name given here is the key of the properties lines: Form1 appears in both saved
    // lines, one for the original and one for its text.
    owned.Open(table, std::string("Form1"));
    EXPECT_TRUE(owned.HasOwner());
    owned.Run(TFileCommand::Save, file);
    // The lines end in CR LF, which is why the file is read in binary mode.
    EXPECT_EQ(ReadFile(file), "#1Form1.Res0%-1='Open'\r\n#1Form1.Res0%0='x'\r\n");

    // Without an owner the properties file has no lines for it; a missing
    // file is told first, and the dictionary commands need no owner.
    TWorkingCopy ownerless(FUtf8);
    ownerless.Open(table, std::nullopt);
    EXPECT_FALSE(ownerless.HasOwner());
    // Loading a missing file returns false before the owner is needed, so no exception is thrown
    // here.
    EXPECT_FALSE(ownerless.Run(TFileCommand::Load, dir.File("missing.prop")));
    // With an existing file, both properties commands are expected to throw an EComponentError
    // whose message names the missing owner.
    for (const TFileCommand command : {TFileCommand::Load, TFileCommand::Save}) {
        try {
            ownerless.Run(command, file);
            ADD_FAILURE() << "ran without an owner";
        } catch (const rtl::EComponentError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Translator (unnamed) has no owner: a properties file keys its lines by the owner's name");
        }
    }
    // A dictionary line is the original, a TAB and the text, and writing it needs no owner.
    ownerless.Run(TFileCommand::Export, dir.File("de.dict"));
    EXPECT_EQ(ReadFile(dir.File("de.dict")), "Open\tx\r\n");
}

// --- the file commands ---

// Each runs the file's reader or writer on a table of its own, given the
// copy; the table opened sees nothing of it before OK.
TEST_F(WorkingCopyTest, TheFileCommandsReadAndWriteTheFilesOnACopy)
{
    using TFileCommand = TWorkingCopy::TFileCommand;
    struct TFile {
        const char* Name;
        TFileCommand Command;
        std::optional<std::string> Before; // the file's text, none for a missing file
        // Run's expected result: true only when a file was read.
        bool Read;
        TTable Expected;
        // Looked up with find, and an empty string always matches, so the cases that give "" check
        // nothing about the file.
        std::string After; // a part of the file afterwards
    };
    // The table as opened, sorted. Cases that read nothing expect it unchanged.
    const TTable original{{"Close", ""}, {"Open", "x"}};
    const TFile cases[] = {
        {"Translate with a match",
         TFileCommand::Translate,
         "Close\tSchließen\r\n",
         true,
         {{"Close", "Schließen"}, {"Open", "x"}},
         ""},
        {"Translate without a match still reads", TFileCommand::Translate, "Nothing\tNichts\r\n", true, original, ""},
        {"Translate of a missing file", TFileCommand::Translate, std::nullopt, false, original, ""},
        {"Export", TFileCommand::Export, std::nullopt, false, original, "Open\tx"},
        // Load reads locale 0 only: an original already there gets a new
        // empty text.
        {"Load of locale 0 and another locale's lines",
         TFileCommand::Load,
         "#1Form1.Res0%-1='Open'\r\n#1Form1.Res0%7='Öffnen'\r\n#1Form1.Res1%-1='Quit'\r\n",
         true,
         {{"Close", ""}, {"Open", ""}, {"Quit", ""}},
         ""},
        {"Load of a missing file", TFileCommand::Load, std::nullopt, false, original, ""},
        {"Save writes locale 0 lines", TFileCommand::Save, std::nullopt, false, original, "#1Form1.Res1%0='x'"},
    };
    for (const TFile& test : cases) {
        SCOPED_TRACE(test.Name);
        pmltest::TTempDir dir;
        const std::string file = dir.File("file.txt");
        // Written only when the case has text; otherwise the file stays missing.
        if (test.Before)
            std::ofstream(file, std::ios::binary) << *test.Before;
        TForm form;
        // The owner's name, which keys the properties lines in the Load and Save cases.
        form.Owner->SetName("Form1");
        TPhrasemill* translator = form.Add("T", {{"Open", "x"}, {"Close", ""}});
        // The translator's locale is 7, while the cases expect Load to read locale 0 lines and
        // Save to write them.
        translator->SetLocale(7);
        TWorkingCopy copy(FUtf8);
        copy.Open(translator, FAsk);
        EXPECT_EQ(copy.Run(test.Command, file), test.Read);
        EXPECT_EQ(Table(copy), test.Expected);
        // Reading a file marks the copy as modified even when no row changed, as the Translate
        // case without a match expects.
        EXPECT_EQ(copy.Modified(), test.Read);
        EXPECT_NE(ReadFile(file).find(test.After), std::string::npos) << ReadFile(file);
        EXPECT_EQ(translator->ResStrings()->Count(), 2); // nothing reaches the translator before OK
    }
}

TEST_F(WorkingCopyTest, AFailedFileCommandLeavesTheCopyAsItWas)
{
    pmltest::TTempDir dir;
    TForm form;
    form.Owner->SetName("Form1");
    TWorkingCopy copy(FUtf8);
    copy.Open(form.Add("T", {{"Open", "Öffnen"}}), FAsk);
    // The directory does not exist, so the save is expected to throw.
    EXPECT_ANY_THROW(copy.Run(TWorkingCopy::TFileCommand::Save, dir.File("missing/dir/texts.prop")));
    EXPECT_EQ(Table(copy), (TTable{{"Open", "Öffnen"}}));
    EXPECT_FALSE(copy.Modified());
    EXPECT_EQ(form.Owner->ComponentCount(), 1); // no translator joined the owner
}

TEST_F(WorkingCopyTest, LocalizedCountsEveryTextThatIsNotEmpty)
{
    TForm form;
    TWorkingCopy copy(FUtf8);
    copy.Open(form.Add("T", {{"A", "a"}, {"B", ""}, {"C", "c"}}), FAsk);
    // B's empty text is not counted, so 2 of the 3 rows are localized.
    EXPECT_EQ(copy.Localized(), 2);
    copy.Commit(copy.RowOf("B"), "b");
    // After the commit B's text is not empty, so it is counted and all 3 rows are localized.
    EXPECT_EQ(copy.Localized(), 3);
}

} // namespace

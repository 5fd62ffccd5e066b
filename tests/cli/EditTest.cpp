// edit opens the editor dialog on a translator's table and writes the
// table back where the application reads it, as translate and load do.
// The dialog is played by a script (steps and answers) on the offscreen
// platform.
#include "ToolRun.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace clitest;

const fs::path Data = CLI_TEST_DATA_DIR "/edit";

// The form keeps the table: OK writes the edits into it; Cancel, and OK
// without a change, leave its bytes alone.
TEST(Edit, OkWritesTheFormBack)
{
    if (!PHRASEMILL_HAS_EDITOR)
        GTEST_SKIP() << "phrasemill was built without the editor dialog";
    const std::string original = "File\tDatei\nOpen\t\nSave\tSpeichern\n";
    const struct {
        const char* Title;
        std::string Script;
        std::string Table; // what show prints afterwards
        const char* Err;
    } rows[] = {
        {"OK writes the edits", ReadBytes(Data / "edit-script.txt"), ReadBytes(Data / "edit-expected.txt"),
         "phrasemill: edited Form1.Phrasemill1: 3 originals, 3 translated (locale 1031); Form1.txt written\n"},
        {"Cancel writes nothing", "row Open\ntype x\nclick BtnCancel\nyes\n", original,
         "phrasemill: edit of Form1.Phrasemill1 cancelled; Form1.txt not written\n"},
        {"OK without a change writes nothing", "click BtnOK\n", original,
         "phrasemill: edited Form1.Phrasemill1: 3 originals, 2 translated (locale 1031); Form1.txt unchanged\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Title);
        const TScratch scratch;
        WriteBytes(scratch.Dir() / "Form1.txt", ReadBytes(Data / "Form1.txt"));
        const auto before = FilesIn(scratch.Dir());
        const TRun edit = scratch.RunEditor("edit Form1.txt", row.Script);
        EXPECT_EQ(edit.ExitStatus, 0);
        EXPECT_EQ(edit.Err, row.Err);
        if (row.Table == original) {
            EXPECT_EQ(FilesIn(scratch.Dir()), before); // not even rewritten
        }
        const TRun show = scratch.Run("show Form1.txt");
        EXPECT_EQ(show.ExitStatus, 0);
        EXPECT_EQ(show.Out, row.Table);
    }
}

// A translator whose FileName is set keeps its table in that properties
// file, beside the form. The owner's lines join the table before the
// dialog opens, also from a form without ResStrings (which the application
// would not merge), so that OK, which saves the owner's lines whole, keeps
// every line it did not change; other owners' and locales' lines stay.
TEST(Edit, OkWritesThePropertiesFileKeepingItsOtherLines)
{
    if (!PHRASEMILL_HAS_EDITOR)
        GTEST_SKIP() << "phrasemill was built without the editor dialog";
    const auto form = [](bool WithResStrings) {
        return std::string("object Form1: TForm1\n  object Phrasemill1: TPhrasemill\n    FileName = 'texts.txt'\n"
                           "    Locale = 7\n") +
               (WithResStrings ? "    ResStrings = ()\n" : "") + "  end\nend\n";
    };
    // Form1's lines with French and German translations, and another
    // form's line.
    const auto texts = [](const std::string& Cancel) {
        return "#1Form1.Res0%-1='Cancel'\r\n#1Form1.Res0%12='Annuler'\r\n#1Form1.Res0%7='" + Cancel +
               "'\r\n#1Form1.Res1%-1='Open'\r\n#1Form1.Res1%7='\xc3\x96"
               "ffnen'\r\n#1Other.Res0%-1='Other'\r\n";
    };
    using TFiles = std::vector<std::pair<std::string, std::string>>;
    const std::string change = "row Cancel\ntype x\nkey PageDown\nclick BtnOK\n";
    const struct {
        const char* Title;
        TFiles Files;
        std::string Script;
        const char* Options;
        TFiles Changed;
        const char* Err;
    } rows[] = {
        {"a form without ResStrings, OK without a change",
         {{"forms/form.txt", form(false)}, {"forms/texts.txt", texts("Abbrechen")}},
         "click BtnOK\n",
         "",
         {},
         "phrasemill: edited Form1.Phrasemill1: 2 originals, 2 translated (locale 7); forms/texts.txt unchanged\n"},
        {"a form without ResStrings, OK with one change",
         {{"forms/form.txt", form(false)}, {"forms/texts.txt", texts("Abbrechen")}},
         change,
         "",
         {{"forms/texts.txt", texts("xAbbrechen")}},
         "phrasemill: edited Form1.Phrasemill1: 2 originals, 2 translated (locale 7); forms/texts.txt written\n"},
        {"a form that merges the file, --quiet",
         {{"forms/form.txt", form(true)}, {"forms/texts.txt", texts("Abbrechen")}},
         change,
         " --quiet",
         {{"forms/texts.txt", texts("xAbbrechen")}},
         ""},
        {"Cancel",
         {{"forms/form.txt", form(false)}, {"forms/texts.txt", texts("Abbrechen")}},
         "row Cancel\ntype x\nclick BtnCancel\nyes\n",
         "",
         {},
         "phrasemill: edit of Form1.Phrasemill1 cancelled; forms/texts.txt not written\n"},
        {"locale 0, the translation typed before the one there",
         {{"forms/form.txt", ReadBytes(Data / "Form2.txt")}, {"forms/texts.prop", ReadBytes(Data / "texts.prop")}},
         "row Open\ntype \xc3\x96"
         "ffnen\nkey PageDown\nclick BtnOK\n",
         " --quiet",
         {{"forms/texts.prop", "#1Form2.Res0%-1='Open'\r\n#1Form2.Res0%0='\xc3\x96"
                               "ffnenAuf'\r\n"}},
         ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Title);
        const TScratch scratch;
        for (const auto& [name, bytes] : row.Files)
            WriteBytes(scratch.Dir() / name, bytes);
        auto expected = FilesIn(scratch.Dir());
        for (const auto& [name, bytes] : row.Changed)
            expected[name] = bytes;

        const TRun run = scratch.RunEditor(std::string("edit forms/form.txt") + row.Options, row.Script);
        EXPECT_EQ(run.ExitStatus, 0);
        EXPECT_EQ(run.Err, row.Err);
        EXPECT_EQ(FilesIn(scratch.Dir()), expected);
    }
}

// Remove asks a question the script does not answer: the tool must fail
// and write nothing, not pass with the question swallowed.
TEST(Edit, AScriptMissingAnAnswerFailsTheRun)
{
    if (!PHRASEMILL_HAS_EDITOR)
        GTEST_SKIP() << "phrasemill was built without the editor dialog";
    const TScratch scratch;
    WriteBytes(scratch.Dir() / "Form1.txt", ReadBytes(Data / "Form1.txt"));
    const auto before = FilesIn(scratch.Dir());
    const TRun run = scratch.RunEditor("edit Form1.txt", "row Save\nkey Delete\nclick BtnOK\n");
    EXPECT_EQ(run.ExitStatus, 2);
    EXPECT_NE(run.Err.find("no scripted answer left for message: Do you want to remove"), std::string::npos) << run.Err;
    EXPECT_EQ(FilesIn(scratch.Dir()), before);
}

TEST(Edit, IsRefusedWithoutTheEditorDialog)
{
    if (PHRASEMILL_HAS_EDITOR)
        GTEST_SKIP() << "phrasemill was built with the editor dialog";
    const TScratch scratch;
    WriteBytes(scratch.Dir() / "Form1.txt", ReadBytes(Data / "Form1.txt"));
    const auto before = FilesIn(scratch.Dir());
    const TRun run = scratch.Run("edit Form1.txt");
    EXPECT_EQ(run.ExitStatus, 2);
    EXPECT_EQ(run.Err, "phrasemill: edit: this phrasemill was built without the editor dialog (Qt 6 Widgets)\n");
    EXPECT_EQ(FilesIn(scratch.Dir()), before);
}

} // namespace

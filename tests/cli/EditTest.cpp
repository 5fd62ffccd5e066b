// edit writes the table back where the application reads it, as translate
// and load do. The dialog is played by a script on the offscreen platform.
#include "ToolRun.h"

#include <string>

namespace {

using namespace clitest;

// A translator keeping its German table in texts.txt beside the form. A
// form without ResStrings has the application merge nothing; the file's
// lines must survive an edit all the same.
std::string FormNamingTexts(bool WithResStrings)
{
    return std::string("object Form1: TForm1\n  object Phrasemill1: TPhrasemill\n    FileName = 'texts.txt'\n"
                       "    Locale = 7\n") +
           (WithResStrings ? "    ResStrings = ()\n" : "") + "  end\nend\n";
}

// Form1's lines with a French translation, another form's line, and
// Form1's German ones with the given text for Cancel.
std::string TextsWith(const std::string& Cancel)
{
    return "#1Form1.Res0%-1='Cancel'\r\n#1Form1.Res0%12='Annuler'\r\n#1Form1.Res0%7='" + Cancel +
           "'\r\n#1Form1.Res1%-1='Open'\r\n#1Form1.Res1%7='\xc3\x96"
           "ffnen'\r\n#1Other.Res0%-1='Other'\r\n";
}

TEST(Edit, OkKeepsTheLinesOfThePropertiesFile)
{
    if (!PHRASEMILL_HAS_EDITOR)
        GTEST_SKIP() << "phrasemill was built without the editor dialog";
    const std::string change = "row Cancel\ntype x\nkey PageDown\nclick BtnOK\n";
    const struct {
        const char* Title;
        bool WithResStrings;
        const char* Script;
        const char* Options;
        std::string Texts; // texts.txt afterwards
        const char* Err;
    } rows[] = {
        {"OK without a change writes nothing", false, "click BtnOK\n", "", TextsWith("Abbrechen"),
         "phrasemill: edited Form1.Phrasemill1: 2 originals, 2 translated (locale 7); forms/texts.txt unchanged\n"},
        {"OK with one change", false, change.c_str(), "", TextsWith("xAbbrechen"),
         "phrasemill: edited Form1.Phrasemill1: 2 originals, 2 translated (locale 7); forms/texts.txt written\n"},
        {"a form that merges the file, --quiet", true, change.c_str(), " --quiet", TextsWith("xAbbrechen"), ""},
        {"Cancel writes nothing", false, "row Cancel\ntype x\nclick BtnCancel\nyes\n", "", TextsWith("Abbrechen"),
         "phrasemill: edit of Form1.Phrasemill1 cancelled; forms/texts.txt not written\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Title);
        const TScratch scratch;
        WriteBytes(scratch.Dir() / "forms" / "form.txt", FormNamingTexts(row.WithResStrings));
        WriteBytes(scratch.Dir() / "forms" / "texts.txt", TextsWith("Abbrechen"));
        auto expected = FilesIn(scratch.Dir());
        expected["forms/texts.txt"] = row.Texts;

        const TRun run = scratch.RunEditor(std::string("edit forms/form.txt") + row.Options, row.Script);
        EXPECT_EQ(run.ExitStatus, 0);
        EXPECT_EQ(run.Err, row.Err);
        EXPECT_EQ(FilesIn(scratch.Dir()), expected);
    }
}

TEST(Edit, IsRefusedWithoutTheEditorDialog)
{
    if (PHRASEMILL_HAS_EDITOR)
        GTEST_SKIP() << "phrasemill was built with the editor dialog";
    const TScratch scratch;
    WriteBytes(scratch.Dir() / "form.txt", FormNamingTexts(true));
    const auto before = FilesIn(scratch.Dir());
    const TRun run = scratch.Run("edit form.txt");
    EXPECT_EQ(run.ExitStatus, 2);
    EXPECT_EQ(run.Err, "phrasemill: edit: this phrasemill was built without the editor dialog (Qt 6 Widgets)\n");
    EXPECT_EQ(FilesIn(scratch.Dir()), before);
}

} // namespace

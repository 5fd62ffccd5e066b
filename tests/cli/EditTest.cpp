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

// A table file of its own, told by its name or its lines, opens without a
// form and goes back in its own kind: edit-script.txt translates Open, adds
// Quit and removes Save. Only what the table holds changes: a PO file keeps
// its header, comments, plural messages and other domain (a domain without
// a header gets one for the charset of the new texts), and Save becomes
// obsolete; a dictionary keeps its notes and loses the older line of Open,
// which would otherwise stand in for the edited one on the next read; a
// properties file keeps the other owner's and the other locale's lines.
TEST(Edit, OkWritesATableFileBackInItsOwnKind)
{
    if (!PHRASEMILL_HAS_EDITOR)
        GTEST_SKIP() << "phrasemill was built without the editor dialog";
    const std::string poHead = "# German translations.\n"
                               "msgid \"\"\n"
                               "msgstr \"\"\n"
                               "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                               "\"Language: de\\n\"\n"
                               "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"
                               "\n"
                               "msgid \"Quit\"\n"
                               "msgstr \"Ende (default domain)\"\n"
                               "\n"
                               "domain \"pmlplugin\"\n"
                               "\n";
    const std::string poPlural = "msgctxt \"menu\"\n"
                                 "msgid \"Save\"\n"
                                 "msgstr \"Sichern\"\n"
                                 "\n"
                                 "msgid \"%d file\"\n"
                                 "msgid_plural \"%d files\"\n"
                                 "msgstr[0] \"%d Datei\"\n"
                                 "msgstr[1] \"%d Dateien\"\n";
    const std::string po = poHead + "#: plugin.c:3\nmsgid \"File\"\nmsgstr \"Datei\"\n\n" +
                           "#, fuzzy\nmsgid \"Open\"\nmsgstr \"Auf\"\n\n" + "msgid \"Save\"\nmsgstr \"Speichern\"\n\n" +
                           poPlural;
    const std::string poEdited = poHead + "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n" +
                                 "#: plugin.c:3\nmsgid \"File\"\nmsgstr \"Datei\"\n\n" +
                                 "msgid \"Open\"\nmsgstr \"\xc3\x96" + "ffnenAuf\"\n\n" + poPlural +
                                 "\nmsgid \"Quit\"\nmsgstr \"Beenden\"\n\n#~ msgid \"Save\"\n#~ msgstr \"Speichern\"\n";
    const char* const plurals = "phrasemill: de.po: warning: 1 message with plural forms is not in the table, which "
                                "holds one translation per original; it stays as it is\n";
    const std::string texts = "#1Form1.Res0%-1='File'\r\n#1Form1.Res0%12='Fichier'\r\n#1Form1.Res0%7='Datei'\r\n"
                              "#1Form1.Res1%-1='Open'\r\n#1Form1.Res1%7='Auf'\r\n"
                              "#1Form1.Res2%-1='Save'\r\n#1Form1.Res2%7='Speichern'\r\n#1Other.Res0%-1='Other'\r\n";
    const std::string collected = "#1pmlhello.Res0%-1='Hello'\r\n#1pmlhello.Res0%1031=''\r\n";
    using TFiles = std::vector<std::pair<std::string, std::string>>;
    const std::string script = ReadBytes(Data / "edit-script.txt");
    const struct {
        const char* Title;
        TFiles Files;
        std::string Arguments;
        std::string Script;
        TFiles Changed;
        std::string Err;
    } rows[] = {
        {"PO file, one domain of two",
         {{"de.po", po}},
         "de.po --component pmlplugin",
         script,
         {{"de.po", poEdited}},
         plurals + std::string("phrasemill: edited pmlplugin in de.po: 4 originals, 4 translated (locale 1031); de.po "
                               "written\n")},
        {"PO file, Cancel",
         {{"de.po", po}},
         "de.po --component pmlplugin",
         "row Open\ntype x\nclick BtnCancel\nyes\n",
         {},
         plurals + std::string("phrasemill: edit of pmlplugin in de.po cancelled; de.po not written\n")},
        {"dictionary",
         {{"de.dict", "# Notes of the team\r\nFile\tDatei\r\nOpen\t\r\nSave\tSpeichern\r\nOpen\tAuf\r\n"}},
         "de.dict",
         script,
         {{"de.dict", "# Notes of the team\r\nFile\tDatei\r\nOpen\t\xc3\x96"
                      "ffnenAuf\r\nQuit\tBeenden\r\n"}},
         "phrasemill: edited de.dict: 3 originals, 3 translated (locale 0); de.dict written\n"},
        {"properties file, one owner of two in one locale of two",
         {{"texts.txt", texts}},
         "texts.txt --component form1 --locale 7",
         script,
         {{"texts.txt", "#1Form1.Res0%-1='File'\r\n#1Form1.Res0%12='Fichier'\r\n#1Form1.Res0%7='Datei'\r\n"
                        "#1Form1.Res1%-1='Open'\r\n#1Form1.Res1%7='\xc3\x96"
                        "ffnenAuf'\r\n#1Form1.Res2%-1='Quit'\r\n#1Form1.Res2%7='Beenden'\r\n"
                        "#1Other.Res0%-1='Other'\r\n"}},
         "phrasemill: edited Form1 in texts.txt: 3 originals, 3 translated (locale 7); texts.txt written\n"},
        {"properties file of one owner and locale, OK without a change",
         {{"texts.txt", collected}},
         "texts.txt",
         "click BtnOK\n",
         {},
         "phrasemill: edited pmlhello in texts.txt: 1 originals, 0 translated (locale 1031); texts.txt unchanged\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Title);
        const TScratch scratch;
        for (const auto& [name, bytes] : row.Files)
            WriteBytes(scratch.Dir() / name, bytes);
        auto expected = FilesIn(scratch.Dir());
        for (const auto& [name, bytes] : row.Changed)
            expected[name] = bytes;

        const TRun run = scratch.RunEditor("edit " + row.Arguments, row.Script);
        EXPECT_EQ(run.ExitStatus, 0);
        EXPECT_EQ(run.Err, row.Err);
        const auto files = FilesIn(scratch.Dir());
        EXPECT_EQ(files.size(), expected.size());
        for (const auto& [name, bytes] : expected)
            EXPECT_TRUE(SameBytes(bytes, files.count(name) != 0 ? files.at(name) : "<missing>")) << name;
    }
}

// What a table file must say before the dialog opens: a file that does not
// read names its line; a file of several owners, locales or text domains
// names them. Nothing is written.
TEST(Edit, TableFilesThatDoNotReadOrNeedAChoiceAreRefused)
{
    if (!PHRASEMILL_HAS_EDITOR)
        GTEST_SKIP() << "phrasemill was built without the editor dialog";
    const std::string texts = "#1Form1.Res0%-1='File'\r\n#1Form1.Res0%12='Fichier'\r\n#1Form1.Res0%7='Datei'\r\n"
                              "#1Other.Res0%-1='Other'\r\n";
    const std::string po = "msgid \"File\"\nmsgstr \"Datei\"\n\ndomain \"pmlplugin\"\n\nmsgid \"Open\"\nmsgstr \"\"\n";
    const struct {
        const char* Title;
        std::string File;
        std::string Bytes;
        std::string Options;
        std::string Err;
    } rows[] = {
        {"a PO file that does not read", "bad.po", "msgid \"Hello\"\nmsgstr \"Broken\n\nmsgid \"x\"\nmsgstr \"y\"\n",
         "", "phrasemill: bad.po:3: end-of-line within string\n"},
        {"a properties file that does not read", "bad.txt", "#1Form.Res0%-1='Hello'\r\n#1Form.Res0%x='Hallo'\r\n", "",
         "phrasemill: bad.txt:2: 'x' is not a valid integer value\n"},
        {"several owners", "texts.txt", texts, "",
         "phrasemill: texts.txt holds the lines of 2 owners (Form1, Other): name one with --component\n"},
        {"several locales", "texts.txt", texts, " --component Form1",
         "phrasemill: texts.txt holds translations of Form1 in 2 locales (12, 7): name one with --locale\n"},
        {"several text domains", "de.po", po, "",
         "phrasemill: de.po holds the messages of 2 text domains (messages, pmlplugin): name one with --component\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Title);
        const TScratch scratch;
        WriteBytes(scratch.Dir() / row.File, row.Bytes);
        const auto before = FilesIn(scratch.Dir());
        const TRun run = scratch.RunEditor("edit " + row.File + row.Options, "click BtnOK\n");
        EXPECT_EQ(run.ExitStatus, 2);
        EXPECT_EQ(run.Err, row.Err);
        EXPECT_EQ(FilesIn(scratch.Dir()), before);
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

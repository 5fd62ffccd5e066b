// Where the tool finds the properties file a translator's FileName names,
// and when it merges it: what the application sees when it loads the form.
#include "ToolRun.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace clitest;

// A form in forms/ whose translator keeps Cancel -> 'in the form' and names
// FileName.
std::string FormNaming(const std::string& FileName, bool WithResStrings = true)
{
    // Builds a text form whose one translator has Locale 7 and the translation list ('in the
    // form'). Unless WithResStrings is false, it also has a ResStrings entry pairing the original
    // 'Cancel' with index 0 of that list. FileName is pasted between quotes unescaped, so names
    // must hold no quote.
    return "object Form1: TForm1\n  object Phrasemill1: TPhrasemill\n    FileName = '" + FileName +
           "'\n    Locale = 7\n    Translations.Strings = ('in the form')\n" +
           (WithResStrings ? "    ResStrings = ('Cancel' 0)\n" : "") + "  end\nend\n";
}

// A properties file giving Form1's Cancel the locale 7 translation Text.
std::string PropertiesWith(const std::string& Text)
{
    // The %-1 line holds Form1's original for key Res0, and the %7 line right after it holds the
    // locale 7 translation. CR LF ends each line, and the translate rows expect these bytes back
    // exactly.
    return "#1Form1.Res0%-1='Cancel'\r\n#1Form1.Res0%7='" + Text + "'\r\n";
}

// Each row lays out files, runs show and compares stdout, so the file that wins is the one whose
// Text appears after the TAB. In the third row forms/texts.txt is absent, and the texts.txt in the
// run folder is not taken either.
TEST(FileName, ThePropertiesFileIsTheOneTheApplicationFinds)
{
    using TFiles = std::vector<std::pair<std::string, std::string>>;
    const struct {
        const char* Title;
        TFiles Files;
        // The expected stdout of show: one line per original, with the original and its
        // translation split by a TAB, and nothing when the form has no originals.
        const char* Out;
    } rows[] = {
        {"a name without a directory: beside the form, not in the current directory",
         {{"forms/form.txt", FormNaming("texts.txt")},
          {"forms/texts.txt", PropertiesWith("beside the form")},
          {"texts.txt", PropertiesWith("current directory")}},
         "Cancel\tbeside the form\n"},
        {"a name with a directory: as it stands",
         {{"forms/form.txt", FormNaming("lang/texts.txt")},
          {"lang/texts.txt", PropertiesWith("as it stands")},
          {"forms/lang/texts.txt", PropertiesWith("beside the form")}},
         "Cancel\tas it stands\n"},
        {"a file that does not exist: the form's table alone",
         {{"forms/form.txt", FormNaming("texts.txt")}, {"texts.txt", PropertiesWith("current directory")}},
         "Cancel\tin the form\n"},
        {"a form without ResStrings: the application merges nothing",
         {{"forms/form.txt", FormNaming("texts.txt", false)}, {"forms/texts.txt", PropertiesWith("beside the form")}},
         ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Title);
        // Each row gets a fresh folder, so no row sees another's files.
        const TScratch scratch;
        for (const auto& [name, bytes] : row.Files)
            WriteBytes(scratch.Dir() / name, bytes);
        // This snapshot proves that show leaves every file as it found it.
        const auto before = FilesIn(scratch.Dir());
        // The tool runs in Dir, which makes it the current directory where the first row's decoy
        // texts.txt lies.
        const TRun run = scratch.Run("show forms/form.txt");
        EXPECT_EQ(run.ExitStatus, 0);
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.Out, row.Out);
        EXPECT_EQ(FilesIn(scratch.Dir()), before) << "show writes no file";
    }
}

// translate and load change the table where the application reads it: in
// the properties file, found as above; the form stays as it is.
TEST(FileName, TranslateAndLoadWriteThePropertiesFile)
{
    using TFiles = std::vector<std::pair<std::string, std::string>>;
    // Only Cancel is an original of these forms, so Open's line matches nothing and translate
    // reports 1 of 1.
    const std::string dictionary = "Cancel\tAbbrechen\r\nOpen\tOeffnen\r\n";
    // In the load row the file already holds Res0 for Cancel, so the Form1 Open pair from more.txt
    // is appended as Res1. Other's line is left out, and the report counts 2 originals, 2
    // translated.
    const std::string more = "#1Form1.Res0%-1='Open'\r\n#1Form1.Res0%7='Oeffnen'\r\n"
                             "#1Other.Res0%-1='Open'\r\n";
    const struct {
        const char* Title;
        TFiles Files;
        const char* Arguments;
        // Files whose bytes must change, with their new bytes. Every other file must equal the
        // snapshot; an empty list means nothing is written.
        TFiles Changed;
        const char* Err;
    } rows[] = {
        {"translate: the file beside the form; other owners' and locales' lines stay",
         {{"forms/form.txt", FormNaming("texts.txt")},
          {"forms/de.dict", dictionary},
          {"forms/texts.txt", PropertiesWith("alt") + "#1Form1.Res0%9='neun'\r\n#1Other.Res0%-1='Cancel'\r\n"}},
         "translate forms/form.txt forms/de.dict",
         {{"forms/texts.txt", PropertiesWith("Abbrechen") + "#1Form1.Res0%9='neun'\r\n#1Other.Res0%-1='Cancel'\r\n"}},
         "phrasemill: 1 of 1 originals translated from forms/de.dict; forms/texts.txt written\n"},
        {"translate: a name with a directory, as it stands",
         {{"forms/form.txt", FormNaming("lang/texts.txt")},
          {"de.dict", dictionary},
          {"lang/texts.txt", PropertiesWith("alt")}},
         "translate forms/form.txt de.dict",
         {{"lang/texts.txt", PropertiesWith("Abbrechen")}},
         "phrasemill: 1 of 1 originals translated from de.dict; lang/texts.txt written\n"},
        {"translate: a file that does not exist yet is created from the form's table",
         {{"forms/form.txt", FormNaming("texts.txt")}, {"de.dict", dictionary}},
         "translate forms/form.txt de.dict",
         {{"forms/texts.txt", PropertiesWith("Abbrechen")}},
         "phrasemill: 1 of 1 originals translated from de.dict; forms/texts.txt written\n"},
        {"translate: a form without ResStrings still keeps the file's lines",
         {{"forms/form.txt", FormNaming("texts.txt", false)},
          {"de.dict", "Open\tOeffnen\r\n"},
          {"forms/texts.txt", PropertiesWith("alt")}},
         "translate forms/form.txt de.dict",
         {},
         "phrasemill: 0 of 1 originals translated from de.dict; forms/texts.txt unchanged\n"},
        {"load: the owner's lines of another file join the table in the file",
         {{"forms/form.txt", FormNaming("texts.txt")}, {"more.txt", more}, {"forms/texts.txt", PropertiesWith("alt")}},
         "load forms/form.txt more.txt",
         {{"forms/texts.txt", PropertiesWith("alt") + "#1Form1.Res1%-1='Open'\r\n#1Form1.Res1%7='Oeffnen'\r\n"}},
         "phrasemill: loaded more.txt into Form1.Phrasemill1: 2 originals, 2 translated (locale 7); forms/texts.txt "
         "written\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Title);
        const TScratch scratch;
        for (const auto& [name, bytes] : row.Files)
            WriteBytes(scratch.Dir() / name, bytes);
        // Start from the snapshot and overlay the changed files. Comparing whole maps also fails
        // on any extra file left behind or on one that vanished.
        auto expected = FilesIn(scratch.Dir());
        for (const auto& [name, bytes] : row.Changed)
            expected[name] = bytes;
        const TRun run = scratch.Run(row.Arguments);
        EXPECT_EQ(run.ExitStatus, 0);
        EXPECT_EQ(run.Err, row.Err);
        EXPECT_EQ(FilesIn(scratch.Dir()), expected);
    }
}

} // namespace

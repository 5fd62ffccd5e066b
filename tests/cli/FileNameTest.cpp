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
    return "object Form1: TForm1\n  object Phrasemill1: TPhrasemill\n    FileName = '" + FileName +
           "'\n    Locale = 7\n    Translations.Strings = ('in the form')\n" +
           (WithResStrings ? "    ResStrings = ('Cancel' 0)\n" : "") + "  end\nend\n";
}

// A properties file giving Form1's Cancel the locale 7 translation Text.
std::string PropertiesWith(const std::string& Text)
{
    return "#1Form1.Res0%-1='Cancel'\r\n#1Form1.Res0%7='" + Text + "'\r\n";
}

TEST(FileName, ThePropertiesFileIsTheOneTheApplicationFinds)
{
    using TFiles = std::vector<std::pair<std::string, std::string>>;
    const struct {
        const char* Title;
        TFiles Files;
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
        const TScratch scratch;
        for (const auto& [name, bytes] : row.Files)
            WriteBytes(scratch.Dir() / name, bytes);
        const auto before = FilesIn(scratch.Dir());
        const TRun run = scratch.Run("show forms/form.txt");
        EXPECT_EQ(run.ExitStatus, 0);
        EXPECT_EQ(run.Err, "");
        EXPECT_EQ(run.Out, row.Out);
        EXPECT_EQ(FilesIn(scratch.Dir()), before) << "show writes no file";
    }
}

} // namespace

// What the tool says besides its results: the report of what a command
// did, which --quiet leaves out; warnings for the input lines an import
// skips, which leave the exit status 0; the version; and the message for a
// form in a directory that lets nobody create the temporary file.
#include "ToolRun.h"

#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using namespace clitest;

const std::string Form = "object Form1: TForm1\n  object Phrasemill1: TPhrasemill\n    Locale = 7\n"
                         "    Translations.Strings = ('' '')\n    ResStrings = ('Cancel' 0 'Open' 1)\n  end\nend\n";

TEST(Messages, ReportsWarningsAndQuiet)
{
    using TFiles = std::vector<std::pair<std::string, std::string>>;
    const struct {
        const char* Title;
        TFiles Files;
        const char* Arguments;
        const char* Out;
        const char* Err;
    } rows[] = {
        {"the version", {}, "--version", "phrasemill " PHRASEMILL_VERSION "\n", ""},
        {"a dictionary's note lines, counted across CR LF, LF and CR line ends",
         {{"form.txt", Form}, {"de.dict", "Cancel\tAbbrechen\r\nNotes\r\n\r\nOpen\t\nmore notes\rOpen\tx\n"}},
         "translate form.txt de.dict",
         "",
         "phrasemill: de.dict:2: warning: no TAB between original and translation; skipped\n"
         "phrasemill: de.dict:5: warning: no TAB between original and translation; skipped\n"
         "phrasemill: 2 of 2 originals translated from de.dict; form.txt written\n"},
        {"an untranslated line counts as not translated; the last line of an original decides",
         {{"form.txt", Form}, {"de.dict", "Cancel\tAbbrechen\nOpen\tx\nOpen\t\n"}},
         "translate form.txt de.dict",
         "",
         "phrasemill: 1 of 2 originals translated from de.dict; form.txt written\n"},
        {"--quiet: warnings stay, the report goes",
         {{"form.txt", Form}, {"de.dict", "Notes\nCancel\tAbbrechen\n"}},
         "translate -q form.txt de.dict",
         "",
         "phrasemill: de.dict:1: warning: no TAB between original and translation; skipped\n"},
        {"--quiet export", {{"form.txt", Form}}, "export form.txt de.dict --quiet", "", ""},
        {"a properties file's malformed lines and a translation away from its original",
         {{"form.txt", Form},
          {"p.txt", "#1Form1.Res0%-1='Cancel'\r\ngarbage\r\n#1Form1.Res0%7='Abbrechen'\r\n"
                    "#1Form1.Res1%7='Offen'\r\n#1Form1.Res1%-1='Open'\r\n#1Form1.Res1%9='neun'\r\n"
                    "#1Other.Res0%7='x'\r\n#1Form1Res2%-1='y'\r\n"}},
         "load form.txt p.txt",
         "",
         "phrasemill: p.txt:2: warning: not a properties line (#1OWNER.KEY%LOCALE=VALUE); skipped\n"
         "phrasemill: p.txt:4: warning: the translation of Res1 does not follow the original line of Res1; "
         "skipped\n"
         "phrasemill: p.txt:8: warning: not a properties line (#1OWNER.KEY%LOCALE=VALUE); skipped\n"
         "phrasemill: loaded p.txt into Form1.Phrasemill1: 2 originals, 1 translated (locale 7); form.txt written\n"},
        {"translation lines the load reads apart from their original: before any original line, and a locale "
         "with a surplus digit, whose digit stays in the key",
         {{"form.txt", Form},
          {"p.txt", "#1Form1.Res0%7='vorher'\r\n#1Form1.Res0%-1='Cancel'\r\n#1Form1.Res0%07='Abbrechen'\r\n"}},
         "load form.txt p.txt",
         "",
         "phrasemill: p.txt:1: warning: the translation of Res0 does not follow the original line of Res0; "
         "skipped\n"
         "phrasemill: p.txt:3: warning: the translation of Res07 does not follow the original line of Res07; "
         "skipped\n"
         "phrasemill: loaded p.txt into Form1.Phrasemill1: 2 originals, 0 translated (locale 7); form.txt written\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Title);
        const TScratch scratch;
        for (const auto& [name, bytes] : row.Files)
            WriteBytes(scratch.Dir() / name, bytes);
        const TRun run = scratch.Run(row.Arguments);
        EXPECT_EQ(run.ExitStatus, 0);
        EXPECT_EQ(run.Out, row.Out);
        EXPECT_EQ(run.Err, row.Err);
    }
}

// The form's directory is read-only to the user: the form file is fine,
// the temporary file beside it is what cannot be made. Root may write
// anywhere, so as root the tool runs without the capabilities that let it
// (as root still, so that it loads its libraries from the build tree
// wherever the checkout lies, also in a folder no other user may enter).
TEST(Messages, ADirectoryWithoutRoomForTheTemporaryFileIsNamed)
{
    const TScratch scratch;
    WriteBytes(scratch.Dir() / "ro" / "form.txt", Form);
    WriteBytes(scratch.Dir() / "de.dict", "Cancel\tAbbrechen\n");
    fs::permissions(scratch.Dir() / "ro", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    const std::string wrapper = ::geteuid() == 0
                                    ? "setpriv --bounding-set -dac_override,-dac_read_search --inh-caps -dac_override,"
                                      "-dac_read_search"
                                    : "";
    const TRun probe = scratch.Shell(wrapper + " touch ro/probe");
    if (probe.ExitStatus == 0 || probe.Err.find("Permission denied") == std::string::npos) {
        fs::permissions(scratch.Dir() / "ro", fs::perms::owner_all, fs::perm_options::add);
        GTEST_SKIP() << "the directory cannot be made unwritable for the tool here (" << wrapper << " touch: status "
                     << probe.ExitStatus << ", " << probe.Err << ")";
    }
    const auto before = FilesIn(scratch.Dir());

    const TRun run = scratch.Run("translate ro/form.txt de.dict", wrapper);
    fs::permissions(scratch.Dir() / "ro", fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(run.ExitStatus, 2);
    EXPECT_EQ(run.Err, "phrasemill: Cannot create file \"ro/form.txt\". The directory \"ro/\" does not allow "
                       "creating the temporary file that replaces it (Permission denied)\n");
    EXPECT_EQ(FilesIn(scratch.Dir()), before);
}

TEST(Messages, VersionTakesNoOperands)
{
    const TScratch scratch;
    const TRun run = scratch.Run("--version list");
    EXPECT_EQ(run.ExitStatus, 2);
    EXPECT_EQ(run.Err, "phrasemill: --version: unexpected operand 'list'\nTry 'phrasemill --help'.\n");
}

} // namespace

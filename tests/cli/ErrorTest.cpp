// Command lines the tool cannot follow, its help, and input it cannot use:
// exit status 2, the message on standard error, nothing on standard output,
// and every file left as it was.
#include "ToolRun.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace clitest;

// Each row is a whole command line and the exact standard error it must give: the second line
// points to 'phrasemill --help' when no command is known, and to 'phrasemill help CMD' once one
// is; an option before the command is taken as the command name.
TEST(Usage, WrongCommandLinesAreRejectedWithStatus2)
{
    const struct {
        const char* Arguments;
        // Compared whole, so both lines and their newlines must match byte for byte.
        const char* Err;
    } rows[] = {
        {"", "phrasemill: no command given\nTry 'phrasemill --help'.\n"},
        {"frobnicate form.txt", "phrasemill: unknown command 'frobnicate'\nTry 'phrasemill --help'.\n"},
        {"--component X list form.txt", "phrasemill: unknown command '--component'\nTry 'phrasemill --help'.\n"},
        {"list", "phrasemill: list: FORM is missing\nTry 'phrasemill help list'.\n"},
        {"export form.txt", "phrasemill: export: DICT is missing\nTry 'phrasemill help export'.\n"},
        {"convert in.bin", "phrasemill: convert: OUT is missing\nTry 'phrasemill help convert'.\n"},
        {"show form.txt more.txt", "phrasemill: show: unexpected operand 'more.txt'\nTry 'phrasemill help show'.\n"},
        {"list form.txt --component X", "phrasemill: list takes no --component\nTry 'phrasemill help list'.\n"},
        {"convert a b --component=X", "phrasemill: convert takes no --component\nTry 'phrasemill help convert'.\n"},
        {"show form.txt --component", "phrasemill: show: --component needs a value\nTry 'phrasemill help show'.\n"},
        {"save form.txt p.txt --component A --component B",
         "phrasemill: save: --component given twice\nTry 'phrasemill help save'.\n"},
        {"translate form.txt de.dict --dry-run",
         "phrasemill: translate: unknown option --dry-run\nTry 'phrasemill help translate'.\n"},
        {"help frobnicate", "phrasemill: help: unknown command 'frobnicate'\nTry 'phrasemill --help'.\n"},
        {"help list show", "phrasemill: help: unexpected operand 'show'\nTry 'phrasemill --help'.\n"},
        {"po-export form.txt", "phrasemill: po-export: PO is missing\nTry 'phrasemill help po-export'.\n"},
        {"list form.txt --loud", "phrasemill: list: unknown option --loud\nTry 'phrasemill help list'.\n"},
    };
    for (const auto& row : rows) {
        // The arguments name the failing row in any failure message.
        SCOPED_TRACE(row.Arguments);
        // A fresh scratch folder for each row, so the check of its files sees only what this run
        // left.
        const TScratch scratch;
        const TRun run = scratch.Run(row.Arguments);
        EXPECT_EQ(run.ExitStatus, 2);
        EXPECT_EQ(run.Err, row.Err);
        EXPECT_EQ(run.Out, "");
        // The folder starts empty, so an empty listing means the refused command made no file, not
        // even the OUT that convert would write.
        EXPECT_TRUE(FilesIn(scratch.Dir()).empty());
    }
}

// Help goes to standard output with status 0, and only its first line is compared, so the rest of
// the text may change; --help wins over an unknown option and over a form that is not there, as
// "translate form.txt --bogus --help" shows in the empty folder.
TEST(Usage, HelpIsPrintedForTheToolAndForEachCommand)
{
    const struct {
        const char* Arguments;
        const char* FirstLine;
    } rows[] = {
        {"--help", "Usage: phrasemill COMMAND ARGUMENTS..."},
        {"-h", "Usage: phrasemill COMMAND ARGUMENTS..."},
        {"help", "Usage: phrasemill COMMAND ARGUMENTS..."},
        {"help list", "Usage: phrasemill list FORM"},
        {"list --help", "Usage: phrasemill list FORM"},
        {"show -h", "Usage: phrasemill show FORM [--component NAME]"},
        {"help export", "Usage: phrasemill export FORM DICT [--component NAME]"},
        {"translate form.txt --bogus --help", "Usage: phrasemill translate FORM DICT [--component NAME]"},
        {"help save", "Usage: phrasemill save FORM PROPS [--component NAME]"},
        {"load --help", "Usage: phrasemill load FORM PROPS [--component NAME]"},
        {"help convert", "Usage: phrasemill convert IN OUT"},
        {"help po-export", "Usage: phrasemill po-export FORM PO [--component NAME]"},
        {"po-import --help", "Usage: phrasemill po-import FORM PO [--component NAME]"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Arguments);
        const TScratch scratch;
        const TRun run = scratch.Run(row.Arguments);
        EXPECT_EQ(run.ExitStatus, 0);
        // Without a newline find gives npos and substr keeps the whole output.
        EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), row.FirstLine);
        EXPECT_EQ(run.Err, "");
    }
}

// Form1 with one translator whose properties are Properties (text lines).
std::string FormWithTranslator(const std::string& Properties)
{
    // Properties must come indented and ending in a newline, since they go straight between the
    // translator's object line and its end.
    return "object Form1: TForm1\n  object Phrasemill1: TPhrasemill\n" + Properties + "  end\nend\n";
}

// A form that reads, with one translator, Phrasemill1, whose one ResStrings entry 'Cancel' points
// at index 0 of a one-item Translations, for rows whose fault lies elsewhere.
const std::string GoodForm = FormWithTranslator("    Locale = 7\n"
                                                "    Translations.Strings = ('Abbrechen')\n"
                                                "    ResStrings = ('Cancel' 0)\n");

// Faults in the input, each message naming the file and, where it has one, the line of a text file
// or the byte offset of a binary one.
TEST(BadInput, IsReportedWithStatus2NamingTheFileAndPlace)
{
    using TFiles = std::vector<std::pair<std::string, std::string>>;
    // The binary forms give their length because they hold zero bytes: "TPF0", the byte 6 and
    // "TForm1" make 11, where one more byte is expected; adding the byte 5, "Form1", two zero
    // bytes and 'x' makes 20, the 'x' at offset 19. The "\x05" literal ends before "Form1" because
    // F is a hex digit and would join the escape.
    const struct {
        const char* Title;
        // Relative path and bytes of each file written before the run; an empty list leaves the
        // folder empty.
        TFiles Files;
        const char* Arguments;
        const char* Err;
    } rows[] = {
        {"a form that does not exist",
         {},
         "show nope.txt",
         "phrasemill: Cannot open file \"nope.txt\". No such file or directory\n"},
        {"a text form with a fault",
         {{"form.txt", "object Form1: TForm1\n  Tag = 'x\nend\n"}},
         "list form.txt",
         "phrasemill: form.txt:2: Unterminated string\n"},
        {"a binary form cut short",
         {{"form.bin", std::string("TPF0\x06TForm1", 11)}},
         "list form.bin",
         "phrasemill: form.bin: offset 11: Unexpected end of stream: 1 more bytes expected\n"},
        {"data after a binary form",
         {{"form.bin", std::string("TPF0\x06TForm1\x05"
                                   "Form1\0\0x",
                                   20)}},
         "convert form.bin form.txt",
         "phrasemill: form.bin: offset 19: Data after the end of the form\n"},
        {"a ResStrings index outside Translations",
         {{"form.txt", FormWithTranslator("    Translations.Strings = ('Abbrechen')\n"
                                          "    ResStrings = (\n      'Cancel'\n      3)\n")}},
         "show form.txt",
         "phrasemill: form.txt:6: Form1.Phrasemill1: ResStrings index 3 is outside Translations (1 item)\n"},
        {"a bad line in the properties file the form names",
         {{"form.txt", FormWithTranslator("    FileName = 'texts.txt'\n    ResStrings = ()\n")},
          {"texts.txt", "#1Form1.Res0%-1='Cancel'\r\n#1Form1.Res0%x='Abbrechen'\r\n"}},
         "list form.txt",
         "phrasemill: texts.txt:2: 'x' is not a valid integer value\n"},
        {"a bad line in the properties file to load",
         {{"form.txt", GoodForm}, {"bad.txt", "#1Form1.Res0%-1='Cancel'\r\n#1Form1.Res0%7=#\r\n"}},
         "load form.txt bad.txt",
         "phrasemill: bad.txt:2: '#' at position 1 of the literal is not followed by a digit\n"},
        {"a value the component cannot take, when the table goes back into the form",
         {{"form.txt", FormWithTranslator("    Tag = 'x'\n    ResStrings = ()\n")}, {"de.dict", "Cancel\tAbbrechen\n"}},
         "translate form.txt de.dict",
         "phrasemill: form.txt:3: Error reading Form1.Phrasemill1.Tag: a 32-bit integer expected, vaString found\n"},
        {"a form without translators",
         {{"form.txt", "object Form1: TForm1\n  Tag = 1\nend\n"}},
         "show form.txt",
         "phrasemill: form.txt holds no translator\n"},
        {"the form itself as the only translator",
         {{"form.txt", "object Phrasemill1: TPhrasemill\n  Locale = 7\nend\n"}},
         "show form.txt",
         "phrasemill: form.txt holds no translator\n"},
        {"two translators and no --component",
         {{"form.txt", "object Form1: TForm1\n  object A: TPhrasemill\n  end\n"
                       "  object P: TPanel\n    object B: TPhrasemill\n    end\n  end\nend\n"}},
         "export form.txt de.dict",
         "phrasemill: form.txt holds 2 translators (A, B): name one with --component\n"},
        {"a --component the form does not hold",
         {{"form.txt", GoodForm}},
         "show form.txt --component Phrasemill2",
         "phrasemill: form.txt holds no translator named Phrasemill2 (it holds Phrasemill1)\n"},
        {"a file that cannot be written",
         {{"form.txt", GoodForm}},
         "export form.txt nowhere/de.dict",
         "phrasemill: Cannot create file \"nowhere/de.dict\". No such file or directory\n"},
        {"an output that is a folder",
         {{"form.txt", GoodForm}, {"out/kept.txt", ""}},
         "convert form.txt out",
         "phrasemill: Cannot create file \"out\". Is a directory\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Title);
        const TScratch scratch;
        // A path with a folder, as out/kept.txt, puts that folder in the scratch, which is what
        // makes out a directory for convert.
        for (const auto& [name, bytes] : row.Files)
            WriteBytes(scratch.Dir() / name, bytes);
        // Taken after the inputs are written, so the comparison below shows that a failing command
        // neither wrote an output nor rewrote an input.
        const auto before = FilesIn(scratch.Dir());
        const TRun run = scratch.Run(row.Arguments);
        // Status 2 for every such fault, with standard output left empty.
        EXPECT_EQ(run.ExitStatus, 2);
        EXPECT_EQ(run.Err, row.Err);
        EXPECT_EQ(run.Out, "");
        EXPECT_EQ(FilesIn(scratch.Dir()), before);
    }
}

} // namespace

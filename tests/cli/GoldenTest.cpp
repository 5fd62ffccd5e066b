// Each command on the form files under tests/data/cli/<case>/input: text
// forms in two layouts and line ends, a binary form holding values in
// types a writer would not choose, and forms full of classes and properties
// the tool does not know. What the command prints and every file it leaves
// must equal the goldens under <case>/expected; files a row does not name
// must come out as they went in, and no other file may appear. Run with
// PHRASEMILL_UPDATE_GOLDEN=1 to write the goldens from the tool's output.
#include "ToolRun.h"

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace clitest;

struct TChangedFile {
    const char* File;   // in the folder the tool ran in
    const char* Golden; // under <case>/expected
};

struct TGoldenRow {
    const char* Case;
    const char* Arguments;
    int ExitStatus;
    const char* Stdout; // golden under <case>/expected; null: nothing
    std::string Stderr;
    std::vector<TChangedFile> Changed;
};

// The report of an import that names the dictionary's note line.
std::string NoteSkipped(const char* Dictionary)
{
    return std::string("phrasemill: ") + Dictionary + ":1: warning: no TAB between original and translation; skipped\n";
}

const std::vector<TGoldenRow>& Rows()
{
    static const std::vector<TGoldenRow> rows = {
        // text: LF line ends, closing parentheses on lines of their own; the
        // table of Phrasemill2 lives in texts.txt (FileName), Phrasemill1's
        // in the form.
        {"text", "list form.txt", 0, "list.out", "", {}},
        {"text", "show form.txt --component Phrasemill1", 0, "show-Phrasemill1.out", "", {}},
        {"text", "show form.txt --component=phrasemill2", 0, "show-Phrasemill2.out", "", {}},
        {"text",
         "export form.txt de.dict --component Phrasemill1",
         0,
         nullptr,
         "phrasemill: exported 5 originals (4 translated, locale 7) of MainForm.Phrasemill1 to de.dict\n",
         {{"de.dict", "de.exported.dict"}}},
        {"text",
         "export form.txt fr.dict --component Phrasemill2",
         0,
         nullptr,
         "phrasemill: exported 3 originals (2 translated, locale 1036) of MainForm.Phrasemill2 to fr.dict\n",
         {{"fr.dict", "fr.dict"}}},
        {"text",
         "translate form.txt de.dict --component Phrasemill1",
         0,
         nullptr,
         NoteSkipped("de.dict") + "phrasemill: 3 of 5 originals translated from de.dict; form.txt written\n",
         {{"form.txt", "form.translated.txt"}}},
        {"text",
         "translate form.txt same.dict --component Phrasemill1",
         0,
         nullptr,
         "phrasemill: 1 of 5 originals translated from same.dict; form.txt unchanged\n",
         {}},
        {"text",
         "load form.txt texts.txt --component Phrasemill1",
         0,
         nullptr,
         "phrasemill: loaded texts.txt into MainForm.Phrasemill1: 7 originals, 5 translated (locale 7); form.txt "
         "written\n",
         {{"form.txt", "form.loaded.txt"}}},
        {"text",
         "save form.txt texts.txt --component Phrasemill1",
         0,
         nullptr,
         "phrasemill: saved 5 originals (4 translated, locale 7) of MainForm.Phrasemill1 to texts.txt\n",
         {{"texts.txt", "texts.saved.txt"}}},
        {"text",
         "save form.txt copy.txt --component Phrasemill2",
         0,
         nullptr,
         "phrasemill: saved 3 originals (2 translated, locale 1036) of MainForm.Phrasemill2 to copy.txt\n",
         {{"copy.txt", "copy.txt"}}},
        {"text",
         "convert form.txt form.bin",
         0,
         nullptr,
         "phrasemill: converted form.txt to binary in form.bin\n",
         {{"form.bin", "form.bin"}}},
        // Phrasemill2 keeps its table in texts.txt: the change goes there,
        // the form stays.
        {"text",
         "translate form.txt de.dict --component Phrasemill2",
         0,
         nullptr,
         NoteSkipped("de.dict") + "phrasemill: 2 of 3 originals translated from de.dict; texts.txt written\n",
         {{"texts.txt", "texts.translated-Phrasemill2.txt"}}},
        {"text",
         "load form.txt texts.txt --component Phrasemill2",
         0,
         nullptr,
         "phrasemill: loaded texts.txt into MainForm.Phrasemill2: 3 originals, 2 translated (locale 1036); texts.txt "
         "unchanged\n",
         {}},
        {"text",
         "translate form.txt missing.dict --component Phrasemill1",
         1,
         nullptr,
         "phrasemill: missing.dict: no such file; form.txt not written\n",
         {}},
        {"text",
         "load form.txt missing.txt --component Phrasemill1",
         1,
         nullptr,
         "phrasemill: missing.txt: no such file; form.txt not written\n",
         {}},
        // binary: an unnamed root, values stored in wider types than a writer
        // chooses, an inherited component with a child position, and one
        // translator, so --component may be left out.
        {"binary", "list form.bin", 0, "list.out", "", {}},
        {"binary", "show form.bin", 0, "show.out", "", {}},
        {"binary",
         "translate form.bin de.dict",
         0,
         nullptr,
         "phrasemill: 2 of 4 originals translated from de.dict; form.bin written\n",
         {{"form.bin", "form.translated.bin"}}},
        {"binary",
         "translate form.bin same.dict",
         0,
         nullptr,
         "phrasemill: 1 of 4 originals translated from same.dict; form.bin unchanged\n",
         {}},
        {"binary",
         "save form.bin texts.txt",
         0,
         nullptr,
         "phrasemill: saved 4 originals (3 translated, locale 7) of TDataForm.Phrasemill1 to texts.txt\n",
         {{"texts.txt", "texts.txt"}}},
        {"binary",
         "convert form.bin form.txt",
         0,
         nullptr,
         "phrasemill: converted form.bin to text in form.txt\n",
         {{"form.txt", "form.txt"}}},
        // crlf: the standard layout; the translator is the last component of
        // an inline frame, and its new texts are long enough to be split.
        {"crlf",
         "translate form.txt de.dict",
         0,
         nullptr,
         "phrasemill: 2 of 2 originals translated from de.dict; form.txt written\n",
         {{"form.txt", "form.translated.txt"}}},
        // shared-lines: the translator shares its lines with other elements,
        // so the form is written whole, keeping its LF line ends.
        {"shared-lines",
         "translate form.txt de.dict",
         0,
         nullptr,
         "phrasemill: 1 of 1 originals translated from de.dict; form.txt written\n",
         {{"form.txt", "form.translated.txt"}}},
    };
    return rows;
}

bool Updating()
{
    return std::getenv("PHRASEMILL_UPDATE_GOLDEN") != nullptr;
}

TEST(Golden, EachCommandPrintsAndLeavesTheExpectedFiles)
{
    for (const TGoldenRow& row : Rows()) {
        SCOPED_TRACE(std::string(row.Case) + ": phrasemill " + row.Arguments);
        const fs::path caseDir = fs::path(CLI_TEST_DATA_DIR) / row.Case;
        const TScratch scratch;
        fs::copy(caseDir / "input", scratch.Dir(), fs::copy_options::recursive);
        const std::map<std::string, std::string> before = FilesIn(scratch.Dir());

        const TRun run = scratch.Run(row.Arguments);
        EXPECT_EQ(run.ExitStatus, row.ExitStatus);
        EXPECT_EQ(run.Err, row.Stderr);
        if (row.Stdout != nullptr && Updating())
            WriteBytes(caseDir / "expected" / row.Stdout, run.Out);
        EXPECT_TRUE(SameBytes(row.Stdout != nullptr ? ReadBytes(caseDir / "expected" / row.Stdout) : "", run.Out));

        std::map<std::string, std::string> expected = before;
        for (const TChangedFile& changed : row.Changed) {
            const fs::path golden = caseDir / "expected" / changed.Golden;
            if (Updating() && fs::exists(scratch.Dir() / changed.File))
                WriteBytes(golden, ReadBytes(scratch.Dir() / changed.File));
            expected[changed.File] = ReadBytes(golden);
        }
        const std::map<std::string, std::string> after = FilesIn(scratch.Dir());
        std::set<std::string> names;
        for (const auto& [name, bytes] : expected)
            names.insert(name);
        for (const auto& [name, bytes] : after)
            names.insert(name);
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            ASSERT_TRUE(expected.contains(name)) << "a file that should not be there";
            ASSERT_TRUE(after.contains(name)) << "a file that is missing";
            EXPECT_TRUE(SameBytes(expected.at(name), after.at(name)));
        }
    }
}

} // namespace

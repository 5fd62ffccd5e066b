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

const char* const RefusedPhrasemill2 =
    "phrasemill: form.txt: MainForm.Phrasemill2 keeps its table in the properties file texts.txt; %s changes "
    "only tables kept in the form, and only save writes properties files\n";

std::string Refused(const char* Command)
{
    std::string text = RefusedPhrasemill2;
    text.replace(text.find("%s"), 2, Command);
    return text;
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
        {"text", "export form.txt de.dict --component Phrasemill1", 0, nullptr, "", {{"de.dict", "de.exported.dict"}}},
        {"text", "export form.txt fr.dict --component Phrasemill2", 0, nullptr, "", {{"fr.dict", "fr.dict"}}},
        {"text", "translate form.txt de.dict --component Phrasemill1", 0, nullptr, "",
         {{"form.txt", "form.translated.txt"}}},
        {"text", "translate form.txt same.dict --component Phrasemill1", 0, nullptr, "", {}},
        {"text", "load form.txt texts.txt --component Phrasemill1", 0, nullptr, "", {{"form.txt", "form.loaded.txt"}}},
        {"text", "save form.txt texts.txt --component Phrasemill1", 0, nullptr, "", {{"texts.txt", "texts.saved.txt"}}},
        {"text", "save form.txt copy.txt --component Phrasemill2", 0, nullptr, "", {{"copy.txt", "copy.txt"}}},
        {"text", "convert form.txt form.bin", 0, nullptr, "", {{"form.bin", "form.bin"}}},
        {"text", "translate form.txt de.dict --component Phrasemill2", 2, nullptr, Refused("translate"), {}},
        {"text", "load form.txt texts.txt --component Phrasemill2", 2, nullptr, Refused("load"), {}},
        {"text", "translate form.txt missing.dict --component Phrasemill1", 1, nullptr,
         "phrasemill: missing.dict: no such file; form.txt not written\n", {}},
        {"text", "load form.txt missing.txt --component Phrasemill1", 1, nullptr,
         "phrasemill: missing.txt: no such file; form.txt not written\n", {}},
        // binary: an unnamed root, values stored in wider types than a writer
        // chooses, an inherited component with a child position, and one
        // translator, so --component may be left out.
        {"binary", "list form.bin", 0, "list.out", "", {}},
        {"binary", "show form.bin", 0, "show.out", "", {}},
        {"binary", "translate form.bin de.dict", 0, nullptr, "", {{"form.bin", "form.translated.bin"}}},
        {"binary", "translate form.bin same.dict", 0, nullptr, "", {}},
        {"binary", "save form.bin texts.txt", 0, nullptr, "", {{"texts.txt", "texts.txt"}}},
        {"binary", "convert form.bin form.txt", 0, nullptr, "", {{"form.txt", "form.txt"}}},
        // crlf: the standard layout; the translator is the last component of
        // an inline frame, and its new texts are long enough to be split.
        {"crlf", "translate form.txt de.dict", 0, nullptr, "", {{"form.txt", "form.translated.txt"}}},
        // shared-lines: the translator shares its lines with other elements,
        // so the form is written whole, keeping its LF line ends.
        {"shared-lines", "translate form.txt de.dict", 0, nullptr, "", {{"form.txt", "form.translated.txt"}}},
    };
    return rows;
}

bool Updating() { return std::getenv("PHRASEMILL_UPDATE_GOLDEN") != nullptr; }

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

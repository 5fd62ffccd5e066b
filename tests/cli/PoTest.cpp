// PO files for translators' tools: what po-export writes must satisfy GNU
// gettext's own msgfmt --check, and come back whole through msgcat and
// po-import; po-import takes only non-empty, non-fuzzy translations of
// originals the table holds and names the rest.
#include "ToolRun.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace clitest;

// A translator whose texts hold what a PO file must escape or declare: a
// line break, a TAB, quotes and backslashes, UTF-8, and one untranslated.
const std::string Translations = "'Zeile 1'#10'Zeile 2' 'Tab'#9'Stopp' '' 'Gr\xC3\xBC\xC3\x9F"
                                 "e' "
                                 "'Sag \"ja\" \\\\o/'";
// Each original is followed by its index into the Translations list. So 'Untranslated', at index
// 2, pairs with the empty third text and counts as untranslated.
const std::string Originals = "'Line 1'#10'Line 2' 0 'Tab'#9'Stop' 1 'Untranslated' 2 'Greetings' 3 "
                              "'Say \"yes\" \\\\o/' 4";

// Wraps the two lists into a text form whose one translator has Locale 1031, which the export test
// expects to see as Language: de in the PO header.
std::string Form(const std::string& TranslationList, const std::string& OriginalList)
{
    return "object Form1: TForm1\n  object Phrasemill1: TPhrasemill\n    Locale = 1031\n"
           "    Translations.Strings = (" +
           TranslationList + ")\n    ResStrings = (" + OriginalList + ")\n  end\nend\n";
}

// The same originals, none translated.
const std::string Untranslated = Form("'' '' '' '' ''", Originals);

// A round trip: export, validate with msgfmt, rewrite through msgcat, import into an untranslated
// copy, and require that show prints the same table for both forms.
TEST(Po, ExportPassesMsgfmtAndComesBackThroughMsgcat)
{
    // MSGFMT_PATH and MSGCAT_PATH are empty when the build found no gettext tools; the test is
    // then skipped rather than failed.
    if (std::string(MSGFMT_PATH).empty() || std::string(MSGCAT_PATH).empty())
        GTEST_SKIP() << "msgfmt or msgcat not found";
    const TScratch scratch;
    WriteBytes(scratch.Dir() / "form.txt", Form(Translations, Originals));
    // This form has the same originals with every translation empty, and it is the import target.
    WriteBytes(scratch.Dir() / "empty.txt", Untranslated);

    TRun run = scratch.Run("po-export form.txt de.po");
    ASSERT_EQ(run.ExitStatus, 0) << run.Err;
    // 5 originals, 4 translated: the empty third text is not counted.
    EXPECT_EQ(run.Err, "phrasemill: exported 5 originals (4 translated, locale 1031) of Form1.Phrasemill1 to de.po\n");
    const std::string po = ReadBytes(scratch.Dir() / "de.po");
    // These are header fields and two entries. An untranslated entry keeps an empty msgstr, and
    // the TAB from #9 appears escaped as \t.
    for (const char* expected :
         {"\"Content-Type: text/plain; charset=UTF-8\\n\"", "\"Language: de\\n\"",
          "\"X-Phrasemill-Translator: Form1.Phrasemill1\\n\"", "\"X-Phrasemill-Locale: 1031\\n\"",
          "#: Form1.Phrasemill1\nmsgid \"Untranslated\"\nmsgstr \"\"\n",
          "msgid \"Tab\\tStop\"\nmsgstr \"Tab\\tStopp\"\n"})
        EXPECT_NE(po.find(expected), std::string::npos) << expected << "\nin:\n" << po;

    // Paths are single-quoted for the shell; only the check matters, so the compiled catalog goes
    // to /dev/null.
    run = scratch.Shell("'" MSGFMT_PATH "' --check -o /dev/null de.po");
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.Err, "") << "msgfmt --check";
    // msgcat rewrites the file in its own layout, so the import below must read more than exactly
    // what po-export writes.
    run = scratch.Shell("'" MSGCAT_PATH "' de.po -o through-msgcat.po");
    ASSERT_EQ(run.ExitStatus, 0) << run.Err;

    run = scratch.Run("po-import empty.txt through-msgcat.po");
    EXPECT_EQ(run.ExitStatus, 0);
    // 4 of 5, as in the export: the empty msgstr fills nothing.
    EXPECT_EQ(run.Err, "phrasemill: 4 of 5 originals translated from through-msgcat.po; empty.txt written\n");
    EXPECT_EQ(scratch.Run("show empty.txt").Out, scratch.Run("show form.txt").Out);
}

// Texts that are not UTF-8 are declared in the Windows code page their
// bytes most likely are; the bytes pass through unchanged.
TEST(Po, TextsThatAreNotUtf8AreDeclaredCp1252)
{
    if (std::string(MSGFMT_PATH).empty())
        GTEST_SKIP() << "msgfmt not found";
    const TScratch scratch;
    // The translation holds a lone byte above 127 that is not valid UTF-8. So the header must name
    // CP1252, and msgstr must carry the byte as it is.
    WriteBytes(scratch.Dir() / "form.txt", Form("'caf\xE9'", "'Cafe' 0"));
    ASSERT_EQ(scratch.Run("po-export form.txt fr.po").ExitStatus, 0);
    const std::string po = ReadBytes(scratch.Dir() / "fr.po");
    EXPECT_NE(po.find("charset=CP1252"), std::string::npos) << po;
    EXPECT_NE(po.find("msgid \"Cafe\"\nmsgstr \"caf\xE9\"\n"), std::string::npos) << po;
    const TRun run = scratch.Shell("'" MSGFMT_PATH "' --check -o /dev/null fr.po");
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.Err, "");
}

// Each row imports into the untranslated form. In the table show prints afterwards, line breaks
// appear as \n, TAB as \t and each backslash doubled.
TEST(Po, ImportTakesWhatItShouldAndNamesTheRest)
{
    const std::string header = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    // The first row mixes entries. Fuzzy and unknown ones are named and skipped, empty and
    // obsolete (#~) ones are skipped silently, and the plural entry yields its msgstr[0], so 1 of
    // 5 is translated.
    const struct {
        const char* Title;
        std::string Po;
        int ExitStatus;
        const char* Err;
        const char* Show; // Form1's table afterwards
    } rows[] = {
        {"fuzzy, unknown, empty, obsolete and plural entries",
         header + "#, fuzzy\nmsgid \"Tab\\tStop\"\nmsgstr \"vielleicht\"\n\n"
                  "msgid \"Nope\"\nmsgstr \"nein\"\n\n"
                  "msgid \"Untranslated\"\nmsgstr \"\"\n\n"
                  "#~ msgid \"Greetings\"\n#~ msgstr \"alt\"\n\n"
                  "msgid \"Line 1\\nLine 2\"\nmsgid_plural \"Lines\"\nmsgstr[0] \"Eine Zeile\"\nmsgstr[1] \"Zeilen\"\n",
         0,
         "phrasemill: de.po: warning: the translation of \"Tab\\tStop\" is fuzzy; skipped\n"
         "phrasemill: de.po: warning: \"Nope\" is no original of Form1.Phrasemill1; skipped\n"
         "phrasemill: 1 of 5 originals translated from de.po; form.txt written\n",
         "Greetings\t\nLine 1\\nLine 2\tEine Zeile\nSay \"yes\" \\\\\\\\o/\t\nTab\\tStop\t\nUntranslated\t\n"},
        {"a PO file with a syntax error", header + "msgid \"a\nmsgstr \"\"\n", 2,
         "phrasemill: de.po:5: end-of-line within string\n", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Title);
        const TScratch scratch;
        WriteBytes(scratch.Dir() / "form.txt", Untranslated);
        WriteBytes(scratch.Dir() / "de.po", row.Po);
        const TRun run = scratch.Run("po-import form.txt de.po");
        EXPECT_EQ(run.ExitStatus, row.ExitStatus);
        EXPECT_EQ(run.Err, row.Err);
        // A null Show marks a failing import: the form's bytes must then be exactly as they were
        // written.
        if (row.Show != nullptr)
            EXPECT_EQ(scratch.Run("show form.txt").Out, row.Show);
        else
            EXPECT_EQ(ReadBytes(scratch.Dir() / "form.txt"), Untranslated) << "the form stays as it was";
    }
}

// A PO file that does not exist exits with 1, unlike the syntax error above, which exits with 2.
// The form is not written.
TEST(Po, AMissingPoFileIsStatus1)
{
    const TScratch scratch;
    WriteBytes(scratch.Dir() / "form.txt", Untranslated);
    const TRun run = scratch.Run("po-import form.txt nope.po");
    EXPECT_EQ(run.ExitStatus, 1);
    EXPECT_EQ(run.Err, "phrasemill: nope.po: no such file; form.txt not written\n");
}

} // namespace

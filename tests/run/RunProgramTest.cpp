// phrasemill run and collect on programs built without Phrasemill: the
// tests' own gettext program (with its catalog, a dlopen'ed library,
// threads, fork and exec), a Qt 6 program, and sed from Debian.
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

namespace {

using clitest::ReadBytes;
using clitest::TRun;
using clitest::TScratch;
using clitest::WriteBytes;

// Paths from build macros: the folder of the test tables and the gettext test program.
const std::string Programs = RUN_PROGRAMS_DIR;
const std::string Hello = PMLHELLO_PATH;
// The program's own catalog in German, and a locale every machine has.
const std::string German = "env PMLHELLO_LOCALEDIR='" PMLHELLO_LOCALEDIR "' LC_ALL=C.UTF-8 LANGUAGE=de";

// Quoted for the shell, since commands are built as strings.
std::string Table(const char* Name)
{
    return "'" + Programs + "/" + Name + "'";
}

// Status is the exit status of the whole shell command.
struct TRow {
    const char* Name;
    std::string Command; // run by the shell in the scratch folder
    std::string Out;
    std::string Err;
    int Status;
};

TEST(RunProgram, TablesFirstThenTheProgramsCatalog)
{
    const std::string run = German + " '" PHRASEMILL_PATH "' run ";
    const std::string ru = Table("table-ru.po");
    // Each line of "messages" output comes from the table, from the program's catalog, or is the
    // message itself. Under LC_ALL=C the catalog gives nothing, but the table still answers. The
    // shell reports a death by SIGTERM as 128 + 15 = 143, and a program it cannot start as 127.
    const TRow rows[] = {
        // The table answers; the rest comes from the catalog; a fuzzy or
        // empty table entry is no answer; msgctxt.
        {"messages", run + ru + " -- '" + Hello + "' messages",
         "Privet (table)\nNur im Katalog\nNowhere\nOtkryt (menu)\nOpen\nPrivet (table)\n", "", 0},
        // LANGUAGE and LC_ALL still decide the fallback: C has no catalog.
        {"C locale",
         "env PMLHELLO_LOCALEDIR='" PMLHELLO_LOCALEDIR "' LC_ALL=C LANGUAGE=de '" PHRASEMILL_PATH "' run " + ru +
             " -- '" + Hello + "' messages",
         "Privet (table)\nOnly in the catalog\nNowhere\nOtkryt (menu)\nOpen\nPrivet (table)\n", "", 0},
        // Three forms by the table's rule; the catalog's plural and the
        // program's own n == 1 rule where the table has no plural entry.
        {"plurals", run + ru + " -- '" + Hello + "' plurals",
         "1 fajl / 1 Ordner (catalog) / 1 disk\n"
         "2 fajla / 2 Ordner (catalog, plural) / 2 disks\n"
         "5 fajlov / 5 Ordner (catalog, plural) / 5 disks\n"
         "11 fajlov / 11 Ordner (catalog, plural) / 11 disks\n"
         "21 fajl / 21 Ordner (catalog, plural) / 21 disks\n"
         "22 fajla / 22 Ordner (catalog, plural) / 22 disks\n"
         "25 fajlov / 25 Ordner (catalog, plural) / 25 disks\n",
         "", 0},
        // A library opened later looks up in its own domain: the later
        // table, of that domain only, comes first.
        {"dlopen",
         run + ru + " --domain pmlplugin " + Table("table-plugin.po") + " -- '" + Hello + "' plugin '" + PLUGIN_PATH +
             "'",
         "Plugin-Text (table of pmlplugin)\n", "", 0},
        {"domain of its own",
         run + ru + " --domain pmlplugin " + Table("table-plugin.po") + " -- '" + Hello + "' messages",
         "Privet (table)\nNur im Katalog\nNowhere\nOtkryt (menu)\nOpen\nPrivet (table)\n", "", 0},
        {"every domain", run + Table("table-plugin.po") + " " + ru + " -- '" + Hello + "' plugin '" + PLUGIN_PATH + "'",
         "Plugin text (table for every domain)\n", "", 0},
        {"threads", run + ru + " -- '" + Hello + "' threads", "threads: Privet (table), 0 wrong\n", "", 0},
        {"fork and exec", run + ru + " -- '" + Hello + "' fork", "forked: Privet (table)\nexec: Privet (table)\n", "",
         0},
        // The streams and the exit status are the program's.
        {"status", run + ru + " -- '" + Hello + "' status 3", "", "Privet (table)\n", 3},
        {"signal", run + ru + " -- sh -c 'kill -TERM $$'; echo $?", "143\n", "", 0},
        {"no gettext", run + ru + " -- sh -c 'echo plain; exit 4'", "plain\n", "", 4},
        {"not found", run + ru + " -- ./no-such-program", "",
         "phrasemill: ./no-such-program: cannot run: No such file or directory\n", 127},
        // LD_PRELOAD already set stays, after the library.
        {"LD_PRELOAD kept", "LD_PRELOAD=libm.so.6 " + run + ru + " -- sh -c 'echo \"$LD_PRELOAD\"'",
         PMLRUN_LIBRARY ":libm.so.6\n", "", 0},
    };
    for (const TRow& row : rows) {
        const TScratch scratch;
        // Each row runs in a fresh scratch folder, so no row sees another's files.
        const TRun result = scratch.Shell(row.Command);
        EXPECT_EQ(result.Out, row.Out) << row.Name;
        EXPECT_EQ(result.Err, row.Err) << row.Name;
        EXPECT_EQ(result.ExitStatus, row.Status) << row.Name;
    }
}

TEST(RunProgram, BadTablesAreToldAndLeftOut)
{
    const TScratch scratch;
    WriteBytes(scratch.Dir() / "bad.po", "msgid \"Hello\"\nmsgstr \"Broken\n\nmsgid \"x\"\nmsgstr \"y\"\n");
    WriteBytes(scratch.Dir() / "texts.properties", "#1Form.Res0%-1='Hello'\n#1Form.Res0%x='Hallo'\n");
    // Three bad tables are each reported and left out, while table-ru.po still answers; the
    // properties error is StrToInt's message.
    const TRun run = scratch.Shell(German + " '" PHRASEMILL_PATH "' run --locale de " + Table("table-ru.po") +
                                   " bad.po texts.properties missing.dict -- '" + Hello + "' messages");
    EXPECT_EQ(run.ExitStatus, 0);
    EXPECT_EQ(run.Out, "Privet (table)\nNur im Katalog\nNowhere\nOtkryt (menu)\nOpen\nPrivet (table)\n");
    EXPECT_EQ(run.Err, "phrasemill: bad.po:3: end-of-line within string\n"
                       "phrasemill: bad.po is left out; the program runs without it\n"
                       "phrasemill: texts.properties:2: 'x' is not a valid integer value\n"
                       "phrasemill: texts.properties is left out; the program runs without it\n"
                       "phrasemill: Cannot open file \"missing.dict\". No such file or directory\n"
                       "phrasemill: missing.dict is left out; the program runs without it\n");

    // Without the tool: a catalog named in the environment that is not one.
    WriteBytes(scratch.Dir() / "bad.mo", "not a catalog at all, but long enough");
    // The library preloaded by hand: the bad .mo is left out, so the program's catalog alone
    // answers.
    const TRun direct = scratch.Shell(German + " LD_PRELOAD='" PMLRUN_LIBRARY "' PHRASEMILL_TABLES=\"$PWD/bad.mo\" '" +
                                      Hello + "' messages");
    EXPECT_EQ(direct.ExitStatus, 0);
    EXPECT_EQ(direct.Out, "Hallo (catalog)\nNur im Katalog\nNowhere\nOpen\nOpen\nHallo (catalog)\n");
    EXPECT_EQ(direct.Err, "phrasemill: " + (scratch.Dir() / "bad.mo").string() +
                              ": not a compiled catalog (no .mo magic number); the table is left out\n");
}

TEST(RunProgram, OtherKindsOfTable)
{
    const TScratch scratch;
    // A dictionary line is original, TAB, translation, CR LF; a context joins the original with
    // \004, as in gettext.
    WriteBytes(scratch.Dir() / "de.dict", "Hello\tHallo (dictionary)\r\nmenu\004Open\tOeffnen (dictionary)\r\n");
    // The %-1 key holds the original; with --locale de, the %1031 keys answer, as the expected
    // output shows.
    WriteBytes(scratch.Dir() / "texts.txt",
               "#1pmlhello.Res0%-1='Hello'\r\n#1pmlhello.Res0%1031='Hallo (properties)'\r\n"
               "#1pmlhello.Res1%-1='Nowhere'\r\n#1pmlhello.Res1%1031='Nirgends'\r\n");
    // Compiles the Russian test table under the name de.mo.
    ASSERT_EQ(scratch.Shell("msgfmt -o de.mo " + Table("table-ru.po")).ExitStatus, 0);
    struct TTableRow {
        std::string Tables;
        std::string Out;
    };
    // Of two tables the later answers first: "de.mo de.dict" gives the dictionary, "de.dict de.mo"
    // the table.
    const TTableRow rows[] = {
        {"de.dict", "Hallo (dictionary)\nNur im Katalog\nNowhere\nOeffnen (dictionary)\nOpen\nHallo (dictionary)\n"},
        {"--locale de texts.txt", "Hallo (properties)\nNur im Katalog\nNirgends\nOpen\nOpen\nHallo (properties)\n"},
        {"de.mo de.dict",
         "Hallo (dictionary)\nNur im Katalog\nNowhere\nOeffnen (dictionary)\nOpen\nHallo (dictionary)\n"},
        {"de.dict de.mo", "Privet (table)\nNur im Katalog\nNowhere\nOtkryt (menu)\nOpen\nPrivet (table)\n"},
    };
    for (const TTableRow& row : rows) {
        const TRun run =
            scratch.Shell(German + " '" PHRASEMILL_PATH "' run " + row.Tables + " -- '" + Hello + "' messages");
        EXPECT_EQ(run.Out, row.Out) << row.Tables;
        EXPECT_EQ(run.Err, "") << row.Tables;
    }
    // Without the tool, as docs/run.md shows it.
    const TRun direct =
        scratch.Shell(German + " LD_PRELOAD='" PMLRUN_LIBRARY "' PHRASEMILL_TABLES=pmlhello=\"$PWD/de.mo\" '" + Hello +
                      "' plurals | head -2");
    EXPECT_EQ(direct.Out, "1 fajl / 1 Ordner (catalog) / 1 disk\n2 fajla / 2 Ordner (catalog, plural) / 2 disks\n");
}

TEST(RunProgram, SetuidProgramsRunUntranslated)
{
    // Changing the owner to another user needs root, so other users skip the test.
    if (::geteuid() != 0)
        GTEST_SKIP() << "making a program setuid to another user needs root";
    const TScratch scratch;
    const std::string copy = (scratch.Root() / "hello-setuid").string();
    // The scratch root is made 755 so that the setuid user can reach the copy.
    ASSERT_EQ(scratch
                  .Shell("cp '" + Hello + "' '" + copy + "' && chown 65534 '" + copy + "' && chmod 4755 '" + copy +
                         "' && chmod 755 '" + scratch.Root().string() + "'")
                  .ExitStatus,
              0);
    const TRun run =
        scratch.Shell(German + " '" PHRASEMILL_PATH "' run " + Table("table-ru.po") + " -- '" + copy + "' exec");
    // The warning comes, and the program still runs.
    EXPECT_EQ(run.Err, "phrasemill: " + copy +
                           ": it runs setuid, and then the dynamic loader ignores LD_PRELOAD: it runs untranslated\n");
    // Untranslated by the table: the program's own catalog answers, unless
    // the user it runs as cannot reach it (a build tree in a private
    // folder), and then the message itself.
    EXPECT_TRUE(run.Out == "exec: Hallo (catalog)\n" || run.Out == "exec: Hello\n") << run.Out;
}

// sh starts three processes, and collect records the lookups of each: 9 messages in all.
TEST(RunProgram, CollectRecordsEveryProcessIntoEachKindOfFile)
{
    const TScratch scratch;
    const std::string program =
        "-- sh -c \"'" + Hello + "' messages; '" + Hello + "' plurals; '" + Hello + "' plugin '" PLUGIN_PATH "'\"";
    const TRun collect = scratch.Shell(German + " '" PHRASEMILL_PATH "' collect out.pot " + program + " >/dev/null");
    EXPECT_EQ(collect.ExitStatus, 0);
    EXPECT_EQ(collect.Err, "phrasemill: 9 messages looked up, 9 of them new in out.pot\n");
    const std::string pot = ReadBytes(scratch.Dir() / "out.pot");
    for (const char* expected :
         {"domain \"pmlhello\"\n", "msgid \"Hello\"\nmsgstr \"\"\n", "msgctxt \"menu\"\nmsgid \"Open\"\n",
          "msgid \"%lu file\"\nmsgid_plural \"%lu files\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n",
          "msgid \"%lu folder\"\nmsgid_plural \"%lu folders\"\n", "domain \"pmlplugin\"\n\nmsgid \"Plugin text\"\n"})
        EXPECT_NE(pot.find(expected), std::string::npos) << expected << "\nin:\n" << pot;
    // Domains are written in the order first looked up: pmlhello, then pmlplugin.
    EXPECT_LT(pot.find("domain \"pmlhello\""), pot.find("domain \"pmlplugin\""));

    // Merged: what the file held stays byte for byte, translations too;
    // only what is new is added.
    std::string translated = pot;
    translated.replace(translated.find("msgid \"Hello\"\nmsgstr \"\""), 24, "msgid \"Hello\"\nmsgstr \"Hi!\"");
    WriteBytes(scratch.Dir() / "out.pot", translated);
    const TRun again = scratch.Shell(German + " '" PHRASEMILL_PATH "' collect out.pot -- sh -c \"'" + Hello +
                                     "' messages; '" + Hello + "' threads; exit 7\" >/dev/null");
    EXPECT_EQ(again.ExitStatus, 7);
    // All 6 lookups are already in the file, so it stays byte for byte, translation included; the
    // shell's exit status 7 passes through.
    EXPECT_EQ(again.Err, "phrasemill: 6 messages looked up, 0 of them new in out.pot\n");
    EXPECT_EQ(ReadBytes(scratch.Dir() / "out.pot"), translated);
    const TRun more =
        scratch.Shell("'" PHRASEMILL_PATH "' collect -q out.pot -- sh -c \"'" + Hello + "' fork\" >/dev/null");
    EXPECT_EQ(more.Err, "");
    EXPECT_EQ(ReadBytes(scratch.Dir() / "out.pot").substr(0, translated.size()), translated);
    // msgfmt accepts the merged file as a valid catalog.
    EXPECT_EQ(scratch.Shell("msgfmt -o /dev/null out.pot").ExitStatus, 0);

    // The other kinds: a dictionary, a properties file with one owner per
    // domain.
    WriteBytes(scratch.Dir() / "old.dict", "Hello\tHallo\r\n");
    // The dictionary keeps its line, and new originals are added with an empty translation.
    const TRun dictionary = scratch.Shell("'" PHRASEMILL_PATH "' collect -q old.dict " + program + " >/dev/null");
    EXPECT_EQ(dictionary.ExitStatus, 0) << dictionary.Err;
    const std::string dict = ReadBytes(scratch.Dir() / "old.dict");
    EXPECT_NE(dict.find("Hello\tHallo\r\n"), std::string::npos) << dict;
    EXPECT_NE(dict.find("menu\004Open\t\r\n"), std::string::npos) << dict;
    EXPECT_NE(dict.find("Plugin text\t\r\n"), std::string::npos) << dict;
    const TRun properties =
        scratch.Shell("'" PHRASEMILL_PATH "' collect -q --locale de texts.txt " + program + " >/dev/null");
    EXPECT_EQ(properties.ExitStatus, 0) << properties.Err;
    const std::string props = ReadBytes(scratch.Dir() / "texts.txt");
    // A new properties entry gets its original and an empty line for the chosen locale.
    EXPECT_NE(props.find("#1pmlhello.Res1%-1='%lu file'\r\n#1pmlhello.Res1%1031=''\r\n"), std::string::npos) << props;
    EXPECT_NE(props.find("#1pmlplugin.Res0%-1='Plugin text'\r\n"), std::string::npos) << props;
    const TRun noLocale =
        scratch.Shell("LANGUAGE= LC_ALL= LC_MESSAGES= LANG= '" PHRASEMILL_PATH "' collect other.txt -- true");
    EXPECT_EQ(noLocale.ExitStatus, 2);
    EXPECT_EQ(noLocale.Err, "phrasemill: other.txt: a properties file keeps its translations by locale: give --locale "
                            "(de, fr_FR, 1031, ...)\n");
}

// What docs/run.md shows: the messages collected, translated in the editor
// dialog (played by a script) on the template itself, and the program run
// with it; a context and a text beyond ASCII go through every step.
TEST(RunProgram, CollectThenEditThenRun)
{
    // A build flag: without the editor dialog the test is skipped.
    if (!PHRASEMILL_HAS_EDITOR)
        GTEST_SKIP() << "phrasemill was built without the editor dialog";
    const TScratch scratch;
    ASSERT_EQ(scratch.Shell(German + " '" PHRASEMILL_PATH "' collect -q out.pot -- '" + Hello + "' messages >/dev/null")
                  .ExitStatus,
              0);
    const TRun edit =
        scratch.RunEditor("edit out.pot", "row Hello\ntype Hallo (edited)\nrow menu\004Open\ntype \xc3\x96"
                                          "ffnen\nkey PageDown\nclick BtnOK\n");
    EXPECT_EQ(edit.ExitStatus, 0);
    // The summary counts 5 originals, 2 of them translated.
    EXPECT_EQ(edit.Err,
              "phrasemill: edited pmlhello in out.pot: 5 originals, 2 translated (locale 0); out.pot written\n");
    const TRun run = scratch.Shell(German + " '" PHRASEMILL_PATH "' run out.pot -- '" + Hello + "' messages");
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(run.Out, "Hallo (edited)\nNur im Katalog\nNowhere\n\xc3\x96"
                       "ffnen\nOpen\nHallo (edited)\n");
}

// A real program from Debian: its messages collected, one translated, and
// the program run with the table; the rest still comes from its own
// German catalog.
TEST(RunProgram, SedFromDebian)
{
    const TScratch scratch;
    const TRun collect = scratch.Shell("'" PHRASEMILL_PATH "' collect --locale de sed.po -- sed --help >/dev/null");
    ASSERT_EQ(collect.ExitStatus, 0) << collect.Err;
    std::string po = ReadBytes(scratch.Dir() / "sed.po");
    // The usage text spans lines, so its msgid begins empty. 10 is the length of "msgstr \"\"\n",
    // and the replacement keeps its newline.
    const std::size_t usage = po.find("msgid \"\"\n\"Usage: %s [OPTION]...");
    ASSERT_NE(usage, std::string::npos) << po;
    const std::size_t empty = po.find("msgstr \"\"\n", usage);
    po.replace(empty, 10, "msgstr \"Aufruf laut Tabelle: %s ...\\n\"\n");
    WriteBytes(scratch.Dir() / "sed.po", po);
    const TRun run =
        scratch.Shell("LC_ALL=C.UTF-8 LANGUAGE=de '" PHRASEMILL_PATH "' run sed.po -- sed --help | head -3");
    EXPECT_EQ(run.Err, "");
    // The table's usage line, with %s filled in by sed.
    EXPECT_EQ(run.Out.substr(0, run.Out.find('\n') + 1), "Aufruf laut Tabelle: sed ...\n");
    EXPECT_NE(run.Out.find("--quiet, --silent"), std::string::npos) << run.Out;
    const TRun catalog = scratch.Shell("LC_ALL=C.UTF-8 LANGUAGE=de sed --help | sed -n 4p");
    const TRun translated =
        scratch.Shell("LC_ALL=C.UTF-8 LANGUAGE=de '" PHRASEMILL_PATH "' run sed.po -- sed --help | sed -n 3p");
    // The lines after the usage text match sed's own German output, so they come from sed's
    // catalog.
    EXPECT_EQ(translated.Out, catalog.Out) << "the rest comes from sed's own catalog";
}

#ifdef QTHELLO_PATH
TEST(RunProgram, QtProgram)
{
    // Qt runs offscreen with a private runtime folder of mode 700. The expected output lists each
    // text twice: before and after the program installs its own translator, and the table answers
    // first both times.
    const TScratch scratch;
    const std::string runtime = (scratch.Root() / "runtime").string();
    const TRun run = scratch.Shell("mkdir -m 700 '" + runtime + "' && env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" +
                                   runtime + "' QTRANSLATOR='" QTHELLO_QM "' '" PHRASEMILL_PATH "' run " +
                                   Table("table-qt.po") + " -- '" QTHELLO_PATH "'");
    EXPECT_EQ(run.ExitStatus, 0) << run.Err;
    EXPECT_EQ(run.Out, "Privet (table)\n"
                       "Otkryt (verb)\n"
                       "Open\n"
                       "Tolko kontekst\n"
                       "1 fajl\n2 fajla\n5 fajlov\n21 fajl\n"
                       "Only in the program's translator (label retranslated 1 times)\n"
                       "-- the program's translator installed\n"
                       "Privet (table)\n"
                       "Otkryt (verb)\n"
                       "Offen (program)\n"
                       "Tolko kontekst\n"
                       "1 fajl\n2 fajla\n5 fajlov\n21 fajl\n"
                       "Nur im Programm (label retranslated 2 times)\n");
}
#endif

} // namespace

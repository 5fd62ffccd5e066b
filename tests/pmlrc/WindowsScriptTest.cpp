// Resource scripts as Windows projects lay them out: include names in
// another letter case than the files, backslashes, <file> beside the
// script, several languages, a ';' after a string. Each row is a small
// project in memory; the script is app.rc.
#include "MemoryFileSystem.h"

#include "CodeGenerator.h"
#include "Compiler.h"
#include "ScriptError.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// One line per string of the module's table: identifier and text.
std::string Listing(const pmlrc::TStringTableContents& Contents)
{
    // Builds one line per table entry, in the order Entries() yields them, with no newline after
    // the last; an empty table gives the empty string, so a row expecting "" means no strings at
    // all.
    std::string out;
    // The separator goes in only once something has been written, and every line begins with a
    // number, so after the first line `out` is never empty again.
    for (const auto& [identifier, entry] : Contents.Entries())
        out += (out.empty() ? "" : "\n") + std::to_string(identifier) + " " + pmlrc::CppStringLiteral(entry.Text);
    return out;
}

// One row of the table-driven test: a small project held in memory, keyed by path, and the exact
// text it must compile to.
struct TProject {
    const char* Title;
    std::map<std::string, std::string> Files;
    const char* Strings; // the module's table as Listing prints it, or the error
    // Defaults to empty so that most rows can leave it out of their braces; the folders act as -I
    // folders, e.g. {"sdk"} lets "inc/leakybin.h" reach sdk/Inc/LeakyBin.h.
    std::vector<std::string> IncludeDirectories = {};
};

// The listing, or the error's message.
std::string Compiled(const TProject& Project)
{
    // The project is copied into a fresh in-memory file system for each call, so rows never see
    // one another's files or the disk.
    TMemoryFileSystem files;
    files.Files = Project.Files;
    pmlrc::TOptions options;
    // Every row names its script proj/app.rc, and error messages report paths as given here, e.g.
    // "proj/app.rc:3: ...".
    options.Scripts = {"proj/app.rc"};
    options.IncludeDirectories = Project.IncludeDirectories;
    std::vector<std::string> filesRead;
    // Only EScriptError becomes a message to compare; any other exception leaves the test and
    // fails it.
    try {
        return Listing(pmlrc::ReadStringTables(options, files, filesRead));
    } catch (const pmlrc::EScriptError& error) {
        return error.what();
    }
}

// The doubled backslashes put the script's own octal escapes \326 and \337 into the text, so pmlrc
// must decode them; they stand for the bytes 0xD6 and 0xDF that the dictionary test expects.
const char* const GermanTable =
    "LANGUAGE LANG_GERMAN, SUBLANG_GERMAN\n"
    "STRINGTABLE\nBEGIN\n    IDS_OPEN \"\\326ffnen\"\n    IDS_CLOSE \"Schlie\\337en\"\nEND\n";

TEST(WindowsScripts, CompileAsTheResourceCompilerTakesThem)
{
    const TProject rows[] = {
        {"an include in another letter case than the file",
         {{"proj/Resource.h", "#define IDS_OPEN 1\n"},
          {"proj/app.rc", "#include \"resource.h\"\nSTRINGTABLE BEGIN IDS_OPEN \"Open\" END\n"}},
         "1 \"Open\""},
        {"letter case differing in a folder of the name, found through -I",
         {{"sdk/Inc/LeakyBin.h", "#define IDS_OPEN 2\n"},
          {"proj/app.rc", "#include \"inc/leakybin.h\"\nSTRINGTABLE BEGIN IDS_OPEN \"Open\" END\n"}},
         "2 \"Open\"",
         {"sdk"}},
        {"the exact name wins over other cases",
         {{"proj/resource.h", "#define IDS_OPEN 3\n"},
          {"proj/RESOURCE.H", "#define IDS_OPEN 4\n"},
          {"proj/app.rc", "#include \"resource.h\"\nSTRINGTABLE BEGIN IDS_OPEN \"Open\" END\n"}},
         "3 \"Open\""},
        {"several files that match without case, none exactly",
         {{"proj/resource.h", ""}, {"proj/RESOURCE.H", ""}, {"proj/app.rc", "\n#include \"Resource.h\"\n"}},
         "proj/app.rc:2: include file \"Resource.h\" matches several files without regard to case: "
         "proj/RESOURCE.H, proj/resource.h"},
        {"backslashes in an include name",
         {{"proj/res/App.rc2", "STRINGTABLE BEGIN 5 \"from rc2\" END\n"},
          {"proj/app.rc", "#include \"res\\App.rc2\"\n"}},
         "5 \"from rc2\""},
        {"backslashes and another letter case",
         {{"proj/Res/app.RC2", "STRINGTABLE BEGIN 6 \"from rc2\" END\n"},
          {"proj/app.rc", "#include \"res\\App.rc2\"\n"}},
         "6 \"from rc2\""},
        {"<file> beside the script",
         {{"proj/ids.h", "#define IDS_OPEN 7\n"},
          {"proj/app.rc", "#include <windows.h>\n#include <ids.h>\nSTRINGTABLE BEGIN IDS_OPEN \"Open\" END\n"}},
         "7 \"Open\""},
        {"<file> in an -I folder before the one beside the script",
         {{"proj/ids.h", "#define IDS_OPEN 7\n"},
          {"inc/ids.h", "#define IDS_OPEN 8\n"},
          {"proj/app.rc", "#include <ids.h>\nSTRINGTABLE BEGIN IDS_OPEN \"Open\" END\n"}},
         "8 \"Open\"",
         {"inc"}},
        {"a ';' after a string",
         {{"proj/app.rc", "STRINGTABLE\nBEGIN\n    1, \"One\";\n    2 \"Two\" \" more\" ;\nEND\n"}},
         "1 \"One\"\n2 \"Two more\""},
        {"a ';' where the string should be is still a fault",
         {{"proj/app.rc", "STRINGTABLE\nBEGIN\n    1 ;\nEND\n"}},
         "proj/app.rc:3: expected a string after the string identifier, found ';'"},
        {"several languages: the table takes the first one",
         {{"proj/ids.h", "#define IDS_OPEN 1\n#define IDS_CLOSE 2\n"},
          {"proj/de.rc2", GermanTable},
          {"proj/app.rc", "#include \"ids.h\"\nLANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US\n"
                          "STRINGTABLE BEGIN IDS_OPEN \"Open\" IDS_CLOSE \"Close\" END\n#include \"de.rc2\"\n"}},
         "1 \"Open\"\n2 \"Close\""},
        {"the first language in a STRINGTABLE's own LANGUAGE; a table without one is the default's",
         {{"proj/app.rc", "STRINGTABLE LANGUAGE 0x07, 0x01 BEGIN 1 \"Eins\" END\n"
                          "STRINGTABLE LANGUAGE LANG_ENGLISH, SUBLANG_DEFAULT BEGIN 1 \"One\" END\n"
                          "STRINGTABLE BEGIN 2 \"Zwei\" END\n"}},
         "1 \"Eins\"\n2 \"Zwei\""},
        {"a LANGUAGE in a dialog's head is the dialog's alone",
         {{"proj/app.rc", "LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US\n"
                          "IDD_ABOUT DIALOGEX 0, 0, 170, 62\nCAPTION \"About\"\n"
                          "LANGUAGE LANG_GERMAN, SUBLANG_GERMAN\nBEGIN\n    LTEXT \"x\", -1, 0, 0, 1, 1\nEND\n"
                          "STRINGTABLE BEGIN 1 \"One\" END\n"
                          "LANGUAGE LANG_GERMAN, SUBLANG_GERMAN\nSTRINGTABLE BEGIN 1 \"Eins\" END\n"}},
         "1 \"One\""},
        {"a duplicate within one language is still a fault",
         {{"proj/app.rc", "LANGUAGE LANG_GERMAN, SUBLANG_GERMAN\nSTRINGTABLE BEGIN 1 \"a\" END\n"
                          "LANGUAGE LANG_FRENCH, SUBLANG_FRENCH\nSTRINGTABLE BEGIN 1 \"b\" END\n"
                          "STRINGTABLE BEGIN\n1 \"c\" END\n"}},
         "proj/app.rc:6: duplicate string identifier 1 (first at proj/app.rc:4)"},
    };
    // EXPECT_EQ records a failure and moves on, so every row runs, and SCOPED_TRACE names the
    // row's title in each failure it reports.
    for (const TProject& row : rows) {
        SCOPED_TRACE(row.Title);
        EXPECT_EQ(Compiled(row), row.Strings);
    }
}

// pmlrc --dictionary LOCALE: another language's strings keyed by the
// default language's text of the same identifier.
TEST(WindowsScripts, AnotherLanguageBecomesADictionary)
{
    // A locale number packs the sublanguage above ten bits of primary language: German is primary
    // 7, sublanguage 1, so 1 * 1024 + 7 = 1031; Swiss German uses sublanguage 2, giving 2 * 1024 +
    // 7 = 2055.
    const struct {
        const char* Title;
        std::map<std::string, std::string> Files;
        int Locale;
        // Each expected line is "default text", a tab and "translated text", ending in "\r\n",
        // sorted by the default text, so Close comes before Open. A tab inside a string is written
        // as a backslash and a t, which keeps the real tab a separator. The literals are split
        // after \xDF and \xD6 so that the next letter is not read as more hex digits.
        const char* Dictionary; // or the error
    } rows[] = {
        {"German from an included script, escaped and in byte order; an identifier only one side has is left out",
         {{"proj/ids.h", "#define IDS_OPEN 1\n#define IDS_CLOSE 2\n"},
          {"proj/de.rc2", GermanTable},
          {"proj/app.rc", "#include \"ids.h\"\nLANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US\n"
                          "STRINGTABLE BEGIN IDS_OPEN \"Open\\tfile\" IDS_CLOSE \"Close\" 3 \"Only English\" END\n"
                          "#include \"de.rc2\"\n"}},
         1031,
         "Close\tSchlie\xDF"
         "en\r\nOpen\\tfile\t\xD6"
         "ffnen\r\n"},
        {"Swiss German is another locale than German",
         {{"proj/app.rc", "STRINGTABLE LANGUAGE LANG_GERMAN, SUBLANG_GERMAN BEGIN 1 \"Oeffnen\" END\n"
                          "LANGUAGE LANG_GERMAN, SUBLANG_GERMAN_SWISS\nSTRINGTABLE BEGIN 1 \"\326ffnen\" END\n"}},
         2055,
         "Oeffnen\t\xD6"
         "ffnen\r\n"},
        {"a table in no stated language belongs to the default, stated later",
         {{"proj/app.rc", "STRINGTABLE BEGIN 1 \"Open\" END\n"
                          "LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US\nSTRINGTABLE BEGIN 2 \"Close\" END\n"
                          "LANGUAGE LANG_FRENCH, SUBLANG_FRENCH\nSTRINGTABLE BEGIN 1 \"Ouvrir\" 2 \"Fermer\" END\n"}},
         1036,
         "Close\tFermer\r\nOpen\tOuvrir\r\n"},
        {"a locale no table has",
         {{"proj/app.rc", "STRINGTABLE BEGIN 1 \"Open\" END\n"}},
         1031,
         "proj/app.rc: no STRINGTABLE in another language than the default with locale 1031"},
    };
    // Each row gets its own file system and options; only the dictionary's locale differs from the
    // setup in Compiled.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Title);
        TMemoryFileSystem files;
        files.Files = row.Files;
        pmlrc::TOptions options;
        options.Scripts = {"proj/app.rc"};
        options.DictionaryLocale = row.Locale;
        try {
            // CompileScripts does the whole compile, and only its Dictionary field is checked
            // here.
            EXPECT_EQ(pmlrc::CompileScripts(options, files).Dictionary, row.Dictionary);
        } catch (const pmlrc::EScriptError& error) {
            EXPECT_EQ(error.what(), std::string(row.Dictionary));
        }
    }
}

} // namespace

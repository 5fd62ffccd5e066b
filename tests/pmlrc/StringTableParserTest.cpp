// Scripts in, strings (or the first error) out: lexer, preprocessor and
// parser together, through the same entry point as the tool, on scripts held
// in memory. Each row's script is main.rc; the headers below are there for
// every row to include.
#include "MemoryFileSystem.h"

#include "CodeGenerator.h"
#include "Compiler.h"
#include "ScriptError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TMemoryFileSystem Headers()
{
    TMemoryFileSystem files;
    files.Files = {
        {"ids.h", "// Identifiers shared by the rows.\n"
                  "#define IDS_OK 101\n"
                  "#define IDS_CANCEL 102\n"
                  "#define IDS_BASE 1000\n"
                  "#define IDS_DERIVED (IDS_BASE + 5)\n"
                  "#define IDS_ALIAS IDS_OK\n"},
        {"sub/nested.h", "#include \"sibling.h\"\n#define IDS_NESTED (IDS_SIBLING + 1)\n"},
        {"sub/sibling.h", "#define IDS_SIBLING 300\n"},
        {"inc/searched.h", "#define IDS_SEARCHED 400\n"},
        {"once.h", "#pragma once\nSTRINGTABLE BEGIN 500 \"once\" END\n"},
        {"loop.h", "#include \"loop.h\"\n"},
        {"open_if.h", "#if 1\n#define IDS_X 1\n"},
        {"bad_table.h", "STRINGTABLE\nBEGIN\n    IDS_NOPE \"x\"\nEND\n"},
        {"endif.h", "#endif\n"},
    };
    files.Unreadable = {"denied.h"};
    return files;
}

// Every row reads with "inc" as its include directory and with EXTRA=200 and FLAG=1 predefined, as
// -D would give them.
pmlrc::TOptions OptionsFor(std::vector<std::string> Scripts)
{
    pmlrc::TOptions options;
    options.Scripts = std::move(Scripts);
    options.IncludeDirectories = {"inc"};
    options.Defines = {{"EXTRA", "200"}, {"FLAG", "1"}};
    return options;
}

// One line per string: identifier, text as a C++ literal, name if any.
std::string Listing(const pmlrc::TStringTableContents& Contents)
{
    std::string out;
    // Entries come out in identifier order whatever the script order, for example 7 before 101.
    // CppStringLiteral writes non-printable bytes as octal escapes, such as é as \303\251.
    for (const auto& [identifier, entry] : Contents.Entries()) {
        if (!out.empty())
            out += "\n";
        out += std::to_string(identifier) + " " + pmlrc::CppStringLiteral(entry.Text);
        if (!entry.Name.empty())
            out += " " + entry.Name;
    }
    return out;
}

std::string ListingOf(std::string Script)
{
    TMemoryFileSystem files = Headers();
    files.Files["main.rc"] = std::move(Script);
    std::vector<std::string> filesRead;
    // The list of files read is filled but not checked here.
    return Listing(pmlrc::ReadStringTables(OptionsFor({"main.rc"}), files, filesRead));
}

// The message of the error that reading the scripts throws, or "" when
// they read without one.
std::string ErrorOf(const std::vector<std::pair<std::string, std::string>>& Scripts)
{
    TMemoryFileSystem files = Headers();
    std::vector<std::string> names;
    // Scripts are added to the files and to the options in the given order, which is the order in
    // which their faults are reported.
    for (const auto& [name, text] : Scripts) {
        files.Files[name] = text;
        names.push_back(name);
    }
    std::vector<std::string> filesRead;
    try {
        pmlrc::ReadStringTables(OptionsFor(names), files, filesRead);
    } catch (const pmlrc::EScriptError& error) {
        // what() holds every fault of the run, one per line.
        return error.what();
    }
    return "";
}

struct TGoodScript {
    const char* Title;
    const char* Script;
    const char* Strings; // as Listing prints them
};

// Worked values: 010 is ten, not octal, while 0o10 is eight. (IDS_BASE | 0x10) - 2 is (1000 | 16)
// - 2 = 1014. "\x4a2" is J then '2', and "\1234" is S then '4'. Only a lone macro, as written,
// names a string, so "(IDS_CANCEL)" stays unnamed. In the conditionals row, 1000 / 10 == 100 and
// 200 << 1 >= 400 pick B 3. The && stops before 10 / NOT_THERE, which would otherwise be a
// division by zero.
const TGoodScript GoodScripts[] = {
    // ---- statements and identifiers ----
    {"comma, no comma, braces and lower-case keywords", R"(stringtable
{
    101, "a"
    102 "b"
}
STRINGTABLE
BEGIN
    7
        ,
    "c"
END)",
     R"(7 "c"
101 "a"
102 "b")"},
    {"memory options and statements before BEGIN",
     R"(STRINGTABLE DISCARDABLE PRELOAD MOVEABLE PURE LOADONCALL IMPURE FIXED
LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US
CHARACTERISTICS 0x1234 VERSION (2 + 1)
BEGIN 1 "x" END)",
     R"(1 "x")"},
    {"numbers and expressions; a leading zero is no octal", R"(#include "ids.h"
STRINGTABLE BEGIN
    0x10, "hex"
    010, "ten"
    0o10, "eight"
    12L, "suffix"
    IDS_BASE + 1, "sum"
    (IDS_BASE | 0x10) - 2, "or"
    IDS_BASE-3, "difference"
    -(-4), "negated"
END)",
     R"(4 "negated"
8 "eight"
10 "ten"
12 "suffix"
16 "hex"
997 "difference"
1001 "sum"
1014 "or")"},
    {"range ends", R"(STRINGTABLE BEGIN 0 "first" 65535 "last" END)", R"(0 "first"
65535 "last")"},
    {"a string is named only by one macro as written", R"(#include "ids.h"
STRINGTABLE BEGIN
    IDS_OK "named"
    (IDS_CANCEL) "parenthesised"
    IDS_DERIVED "macro holding an expression"
    IDS_BASE + 1 "expression"
END)",
     R"(101 "named" IDS_OK
102 "parenthesised"
1001 "expression"
1005 "macro holding an expression" IDS_DERIVED)"},
    {"a macro naming another macro names the string", R"(#include "ids.h"
STRINGTABLE BEGIN IDS_ALIAS "alias" END)",
     R"(101 "alias" IDS_ALIAS)"},
    {"tables of one script form one table, in identifier order", R"(STRINGTABLE BEGIN 30 "c" 10 "a" END
STRINGTABLE BEGIN 20 "b" END)",
     R"(10 "a"
20 "b"
30 "c")"},

    // ---- string literals ----
    {"C escapes", R"(STRINGTABLE BEGIN 1 "\n\r\t\a\b\f\v\\\"\'\?" END)", R"(1 "\n\r\t\007\010\014\013\\\"'?")"},
    {"hex escapes take two digits, octal three", R"(STRINGTABLE BEGIN
    1 "\x41\x4a2\x7"
    2 "\101\0end\1234"
    3 "\xff\377"
END)",
     R"(1 "AJ2\007"
2 "A\000endS4"
3 "\377\377")"},
    {"an unknown escape keeps its character", R"(STRINGTABLE BEGIN 1 "\q\%\x" END)", R"(1 "q%x")"},
    {"doubled quotes stand for one", R"(STRINGTABLE BEGIN 1 "say ""hi""" 2 """" END)", R"(1 "say \"hi\""
2 "\"")"},
    {"adjacent literals join, across lines", R"(STRINGTABLE BEGIN
    1 "a" "b"
      "c"
    2, "x" L"y"
END)",
     R"(1 "abc"
2 "xy")"},
    {"wide strings: bytes as they are; \\x takes a UTF-16 unit, written as UTF-8",
     "STRINGTABLE BEGIN 1 L\"wide \xC3\xA9\" 2 L\"\\x263A\\x41\" END",
     R"(1 "wide \303\251"
2 "\342\230\272A")"},
    {"UTF-8 text and empty strings stay as they are", "STRINGTABLE BEGIN 1 \"Gr\xC3\xBC\xC3\x9F\x65\" 2 \"\" END",
     R"(1 "Gr\303\274\303\237e"
2 "")"},
    {"a backslash before a newline splices the lines", "STRINGTABLE BEGIN 1 \"ab\\\ncd\" END", R"(1 "abcd")"},

    // ---- preprocessor ----
    {"includes: beside the including file, then -I; system headers skipped", R"(#include <windows.h>
#include <winres.h>
#include "Windows.h"
#include "l.deu\afxres.rc"
#include "sub/nested.h"
#include "searched.h"
#include <searched.h>
STRINGTABLE BEGIN
    IDS_NESTED "nested"
    IDS_SEARCHED "searched"
END)",
     R"(301 "nested" IDS_NESTED
400 "searched" IDS_SEARCHED)"},
    {"backslashes in include names separate directories", R"(#include "sub\nested.h"
STRINGTABLE BEGIN IDS_SIBLING "sibling" END)",
     R"(300 "sibling" IDS_SIBLING)"},
    {"#pragma once", R"(#include "once.h"
#include "once.h")",
     R"(500 "once")"},
    {"conditionals", R"(#include "ids.h"
#ifdef IDS_OK
#define A 1
#else
#define A 2
#endif
#ifndef RC_INVOKED
#define B 9
#elif defined(APSTUDIO_INVOKED) || !defined _WIN32
#define B 8
#elif IDS_BASE / 10 == 100 && (EXTRA << 1) >= 400
#define B 3
#else
#define B 7
#endif
#if 0
#if 1
#define A 5
#else
#define A 6
#endif
#elif UNDEFINED_NAME
#define A 7
#endif
#if defined(NOT_THERE) && 10 / NOT_THERE
#define A 8
#endif
STRINGTABLE BEGIN A "a" B "b" END)",
     R"(1 "a" A
3 "b" B)"},
    {"-D macros; #undef; function-like macros are not expanded", R"(#define IDS_TWICE(x) (x * 2)
#ifdef IDS_TWICE
#undef FLAG
#endif
#ifndef FLAG
STRINGTABLE BEGIN EXTRA "extra" END
#endif)",
     R"(200 "extra" EXTRA)"},
    {"skipped text may hold anything", R"(#if 0
don't "unterminated
#error not reached
#include "missing.h"
STRINGTABLE BEGIN 1 "skipped" END
#endif
#pragma code_page(1252)
#line 40
#unknown directive
STRINGTABLE BEGIN 2 "kept" END)",
     R"(2 "kept")"},
    {"comments", R"(// STRINGTABLE BEGIN 1 "line comment" END
/* STRINGTABLE BEGIN 2 "block comment"
   END */
STRINGTABLE BEGIN 3 /* inside */ "kept" // after
END)",
     R"(3 "kept")"},
    {"a line splice continues a directive", "#define IDS_LONG \\\n  777\nSTRINGTABLE BEGIN IDS_LONG \"x\" END",
     R"(777 "x" IDS_LONG)"},

    // ---- other resources are passed over ----
    {"dialogs, menus, version information and friends", R"(#include "ids.h"
#include <afxres.h>
LANGUAGE LANG_ENGLISH, SUBLANG_ENGLISH_US
#pragma code_page(1252)
IDI_APP ICON "res\\app.ico"
1 RT_MANIFEST app.manifest
IDD_ABOUT DIALOGEX 0, 0, 170, 62
STYLE DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION
CAPTION "About STRINGTABLE"
FONT 8, "MS Shell Dlg", 0, 0, 0x1
BEGIN
    LTEXT "STRINGTABLE BEGIN 1 ""x"" END", IDC_STATIC, 42, 14, 114, 8
    DEFPUSHBUTTON "OK", IDOK, 113, 41, 50, 14, WS_GROUP
END
IDR_MENU MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "E&xit", ID_APP_EXIT
        POPUP "Recent" { MENUITEM "1", 1 }
    END
END
IDR_ACCEL ACCELERATORS BEGIN "Q", ID_APP_EXIT, VIRTKEY, CONTROL END
IDR_DATA RCDATA { 1, 2, "STRINGTABLE" }
VS_VERSION_INFO VERSIONINFO
 FILEVERSION 1,0,0,1
BEGIN
    BLOCK "StringFileInfo"
    BEGIN
        BLOCK "040904b0"
        BEGIN
            VALUE "FileDescription", "Test"
        END
    END
END
#ifdef APSTUDIO_INVOKED
1 TEXTINCLUDE
BEGIN
    "resource.h\0"
END
#endif
STRINGTABLE
BEGIN
    IDS_OK "OK"
END)",
     R"(101 "OK" IDS_OK)"},
};

TEST(StringTableParserTest, ReadsGoodScripts)
{
    for (const TGoodScript& row : GoodScripts) {
        SCOPED_TRACE(row.Title);
        try {
            // A script that throws is reported as a failure, together with its text, instead of
            // ending the loop.
            EXPECT_EQ(ListingOf(row.Script), row.Strings) << "script:\n" << row.Script;
        } catch (const pmlrc::EScriptError& error) {
            ADD_FAILURE() << "unexpected error: " << error.what() << "\nscript:\n" << row.Script;
        }
    }
}

// Windows tools save scripts as UTF-16 with a byte-order mark.
TEST(StringTableParserTest, ReadsScriptsInEveryEncodingWithAMark)
{
    // CRLF line ends, with é as two UTF-8 bytes and 😀 as four, so that the UTF-16 forms need both
    // a single code unit and a surrogate pair.
    const std::string script = "STRINGTABLE\r\nBEGIN\r\n    1, \"caf\xC3\xA9 \xF0\x9F\x98\x80\"\r\nEND\r\n";
    auto utf16 = [&](bool BigEndian) {
        // The script's only non-ASCII characters: é (U+00E9) and 😀 (U+1F600).
        std::string out = BigEndian ? "\xFE\xFF" : "\xFF\xFE";
        auto unit = [&](unsigned U) {
            // Splits a 16-bit unit into its bytes, written in the chosen byte order.
            const char high = static_cast<char>(U >> 8), low = static_cast<char>(U & 0xFF);
            out += BigEndian ? std::string{high, low} : std::string{low, high};
        };
        for (std::size_t i = 0; i < script.size(); ++i) {
            if (script.compare(i, 2, "\xC3\xA9") == 0) {
                unit(0xE9);
                // Together with the loop's ++i, this skips both UTF-8 bytes of é.
                i += 1;
            } else if (script.compare(i, 4, "\xF0\x9F\x98\x80") == 0) {
                // U+1F600 less 0x10000 is 0xF600. Its top ten bits (0x3D) go on 0xD800 to give
                // 0xD83D, and its low ten (0x200) on 0xDC00 to give 0xDE00.
                unit(0xD83D);
                unit(0xDE00);
                i += 3;
            } else {
                // Every other byte is ASCII and becomes one unit of the same value.
                unit(static_cast<unsigned char>(script[i]));
            }
        }
        return out;
    };
    const struct {
        const char* Encoding;
        std::string Bytes;
    } rows[] = {
        {"UTF-8", script},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + script},
        {"UTF-16LE", utf16(false)},
        {"UTF-16BE", utf16(true)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Encoding);
        // All four encodings must read to the same UTF-8 text.
        EXPECT_EQ(ListingOf(row.Bytes), R"(1 "caf\303\251 \360\237\230\200")");
    }
}

struct TBadScript {
    const char* Title;
    const char* Script;
    const char* Error;
};

// Each row holds one fault, reported as file:line: message. A macro's out-of-range value, 0x10000
// = 65536, is reported at the line where it is used, not where it is defined. The
// unterminated-string row yields two messages because the quote on the next line opens a second
// string.
const TBadScript BadScripts[] = {
    // ---- identifiers ----
    {"identifier above the range", "STRINGTABLE\nBEGIN\n    70000 \"x\"\nEND",
     "main.rc:3: string identifier 70000 is out of range 0..65535"},
    {"negative identifier", "STRINGTABLE BEGIN\n-1 \"x\" END",
     "main.rc:2: string identifier -1 is out of range 0..65535"},
    {"out of range through a macro, at its use", "#define IDS_BIG 0x10000\n\nSTRINGTABLE BEGIN\nIDS_BIG \"x\" END",
     "main.rc:4: string identifier 65536 is out of range 0..65535"},
    {"undefined name", "STRINGTABLE BEGIN\n  IDS_OK \"x\"\nEND", "main.rc:2: undefined string identifier IDS_OK"},
    {"undefined name inside an expression", "#include \"ids.h\"\nSTRINGTABLE BEGIN\nIDS_BASE + IDS_NOPE \"x\" END",
     "main.rc:3: undefined string identifier IDS_NOPE"},
    {"invalid number", "STRINGTABLE BEGIN\n12ab \"x\" END", "main.rc:2: invalid number '12ab'"},
    {"number too large", "STRINGTABLE BEGIN\n99999999999999999999 \"x\" END",
     "main.rc:2: number '99999999999999999999' is too large"},
    {"division by zero", "STRINGTABLE BEGIN\n1 / (1 - 1) \"x\" END", "main.rc:2: division by zero"},
    {"unclosed parenthesis", "STRINGTABLE BEGIN\n(1 + 2 \"x\" END", "main.rc:2: missing ')'"},
    {"operator without operand", "STRINGTABLE BEGIN\n1 + \"x\" END", "main.rc:2: missing number or name after '+'"},
    {"duplicate identifier",
     "#include \"ids.h\"\nSTRINGTABLE BEGIN\n101 \"a\"\nEND\nSTRINGTABLE BEGIN\nIDS_OK \"b\" END",
     "main.rc:6: duplicate string identifier 101 (first at main.rc:3)"},
    {"one name for two strings",
     "STRINGTABLE BEGIN\n#define IDS_X 1\nIDS_X \"a\"\n#undef IDS_X\n#define IDS_X 2\nIDS_X \"b\"\nEND",
     "main.rc:6: IDS_X already names string identifier 1 (at main.rc:3)"},

    // ---- statements ----
    {"missing BEGIN", "STRINGTABLE\n    101 \"x\"\nEND", "main.rc:2: expected BEGIN after STRINGTABLE, found '101'"},
    {"missing BEGIN at the end", "STRINGTABLE LANGUAGE 9, 1",
     "main.rc:1: expected BEGIN after STRINGTABLE, found end of file"},
    {"LANGUAGE without its comma", "STRINGTABLE LANGUAGE 9 BEGIN END",
     "main.rc:1: expected ',' in LANGUAGE, found 'BEGIN'"},
    {"missing END", "\nSTRINGTABLE\nBEGIN\n    101 \"x\"\n", "main.rc:2: missing END of STRINGTABLE"},
    {"missing string", "STRINGTABLE BEGIN\n101\n102 \"x\"\nEND",
     "main.rc:3: expected a string after the string identifier, found '102'"},
    {"missing string before END", "STRINGTABLE BEGIN\n101,\nEND",
     "main.rc:3: expected a string after the string identifier, found 'END'"},
    {"missing identifier", "STRINGTABLE BEGIN\n, \"x\"\nEND", "main.rc:2: expected a string identifier, found ','"},
    {"a table running into the next statement", "STRINGTABLE BEGIN\n1 \"x\"\nIDD_ABOUT DIALOG 0, 0, 10, 10\n",
     "main.rc:3: undefined string identifier IDD_ABOUT"},
    {"END without BEGIN", "IDR_MENU MENU\nBEGIN\nEND\nEND", "main.rc:4: 'END' without BEGIN"},
    {"another resource's block never closed", "IDR_MENU MENU\n{\n  MENUITEM \"x\", 1\n",
     "main.rc:2: missing END of block"},

    // ---- lexer ----
    {"unterminated string, and the quote on the next line opens another", "STRINGTABLE BEGIN\n1 \"abc\n\"\nEND",
     "main.rc:2: unterminated string\nmain.rc:3: unterminated string"},
    {"unterminated string at the end", "STRINGTABLE BEGIN\n1 \"abc", "main.rc:2: unterminated string"},
    {"unterminated string in a macro", "#define TEXT \"abc\n", "main.rc:1: unterminated string"},
    {"unterminated comment", "STRINGTABLE\n/* BEGIN\n1 \"x\" END\n", "main.rc:2: unterminated comment"},

    // ---- preprocessor ----
    {"include file missing", "\n#include \"missing.h\"",
     "main.rc:2: cannot open include file \"missing.h\": No such file or directory"},
    {"include file unreadable", "#include \"denied.h\"",
     "main.rc:1: cannot open include file \"denied.h\": Permission denied"},
    {"include without a name", "#include missing.h", "main.rc:1: #include needs \"file\" or <file>"},
    {"include loop", "#include \"loop.h\"", "loop.h:1: #include nested too deeply"},
    {"error inside an included file", "#include \"bad_table.h\"",
     "bad_table.h:3: undefined string identifier IDS_NOPE"},
    {"#if left open in an included file", "#include \"open_if.h\"", "open_if.h:1: unterminated #if"},
    {"#endif of another file's #if", "#if 1\n#include \"endif.h\"\n#endif", "endif.h:1: #endif without #if"},
    {"#ifdef left open", "\n#ifdef X\n", "main.rc:2: unterminated #ifdef"},
    {"#else without #if", "#else", "main.rc:1: #else without #if"},
    {"#endif without #if", "#if 1\n#endif\n#endif", "main.rc:3: #endif without #if"},
    {"#elif after #else", "#if 0\n#else\n#elif 1\n#endif", "main.rc:3: #elif after #else"},
    {"#else after #else", "#if 0\n#else\n#else\n#endif", "main.rc:3: #else after #else"},
    {"#if without a condition", "#if\n#endif", "main.rc:1: missing expression"},
    {"#if with something left over", "#if 1 2\n#endif", "main.rc:1: unexpected '2' in #if"},
    {"defined without a name", "#if defined(\n#endif", "main.rc:1: 'defined' needs a macro name"},
    {"#ifdef without a name", "#ifdef\n#endif", "main.rc:1: #ifdef needs a macro name"},
    {"#define of a number", "#define 12 13", "main.rc:1: #define needs a macro name, not '12'"},
    {"#error", "#ifdef RC_INVOKED\n#error \"no\" go\n#endif", "main.rc:2: #error \"no\" go"},
};

TEST(StringTableParserTest, ReportsTheFirstFaultWithFileAndLine)
{
    for (const TBadScript& row : BadScripts) {
        SCOPED_TRACE(row.Title);
        // Every row runs alone, as main.rc, with the shared headers beside it.
        EXPECT_EQ(ErrorOf({{"main.rc", row.Script}}), row.Error) << "script:\n" << row.Script;
    }
}

// A run reports every fault, each once, and goes on after each where a
// user would: at the next line of a table, after a table whose head is
// faulty, after a directive.
TEST(StringTableParserTest, ReportsEveryFaultInOneRun)
{
    const struct {
        const char* Title;
        std::vector<std::pair<std::string, std::string>> Scripts;
        const char* Errors;
    } rows[] = {
        {"faults on several lines of a table",
         {{"main.rc", "STRINGTABLE\nBEGIN\n    IDS_NOPE \"a\"\n    2 \"b\"\n    70000 \"c\"\n    4\n    5 \"e\"\n"
                      "    , \"f\"\n    2 \"dup\"\nEND\n"}},
         "main.rc:3: undefined string identifier IDS_NOPE\n"
         "main.rc:5: string identifier 70000 is out of range 0..65535\n"
         "main.rc:7: expected a string after the string identifier, found '5'\n"
         "main.rc:8: expected a string identifier, found ','\n"
         "main.rc:9: duplicate string identifier 2 (first at main.rc:4)"},
        {"a table without BEGIN is passed over to its END; the next table is read",
         {{"main.rc", "STRINGTABLE\n    1 \"a\"\nEND\nSTRINGTABLE BEGIN\n    IDS_NOPE \"b\"\nEND\n"}},
         "main.rc:2: expected BEGIN after STRINGTABLE, found '1'\n"
         "main.rc:5: undefined string identifier IDS_NOPE"},
        {"faulty directives, each once",
         {{"main.rc", "#if\n#endif\n#include \"missing.h\"\n#ifdef\n#else\n#endif\n#error stop\n"
                      "STRINGTABLE BEGIN 1 \"a\" END\n"}},
         "main.rc:1: missing expression\n"
         "main.rc:3: cannot open include file \"missing.h\": No such file or directory\n"
         "main.rc:4: #ifdef needs a macro name\n"
         "main.rc:7: #error stop"},
        {"every script of the run",
         {{"a.rc", "STRINGTABLE BEGIN\n IDS_A \"a\" END"},
          {"missing.rc", ""},
          {"b.rc", "STRINGTABLE BEGIN\n IDS_B \"b\" END"}},
         "a.rc:2: undefined string identifier IDS_A\n"
         "b.rc:2: undefined string identifier IDS_B"},
        {"an #if left open in an included file, reported at the end of that file",
         {{"main.rc", "#include \"open_if.h\"\nSTRINGTABLE BEGIN\n IDS_NOPE \"x\" END"}},
         "open_if.h:1: unterminated #if\nmain.rc:3: undefined string identifier IDS_NOPE"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Title);
        auto scripts = row.Scripts;
        // The missing.rc row gets no file, so it cannot go through ErrorOf with the others. Its
        // script names are passed in a fixed order.
        std::erase_if(scripts, [](const auto& Script) { return Script.first == "missing.rc"; });
        if (scripts.size() != row.Scripts.size()) {
            // A script that is not there: named, and the others still read.
            TMemoryFileSystem files = Headers();
            for (const auto& [name, text] : scripts)
                files.Files[name] = text;
            std::vector<std::string> filesRead;
            try {
                pmlrc::ReadStringTables(OptionsFor({"a.rc", "missing.rc", "b.rc"}), files, filesRead);
                ADD_FAILURE() << "no error";
            } catch (const pmlrc::EScriptError& error) {
                // The missing script is reported without a line number, and the scripts on both
                // sides of it are still read.
                EXPECT_EQ(std::string(error.what()), "a.rc:2: undefined string identifier IDS_A\n"
                                                     "missing.rc: cannot open file: No such file or directory\n"
                                                     "b.rc:2: undefined string identifier IDS_B");
            }
            continue;
        }
        EXPECT_EQ(ErrorOf(row.Scripts), row.Errors);
    }
}

TEST(StringTableParserTest, StopsAfterTwentyFaults)
{
    std::string script = "STRINGTABLE\nBEGIN\n";
    for (int i = 0; i < 30; ++i)
        script += "    IDS_NOPE" + std::to_string(i) + " \"x\"\n";
    script += "END\n";
    const std::string errors = ErrorOf({{"main.rc", script}});
    // Counting the newlines and adding 1 gives the number of lines in the message. The test
    // expects MaxErrors fault lines (3 to 22) plus the closing stop line.
    const std::size_t lines = static_cast<std::size_t>(std::count(errors.begin(), errors.end(), '\n')) + 1;
    EXPECT_EQ(lines, pmlrc::TErrorLog::MaxErrors + 1) << errors;
    EXPECT_TRUE(errors.starts_with("main.rc:3: undefined string identifier IDS_NOPE0\n")) << errors;
    EXPECT_TRUE(errors.ends_with("main.rc:22: undefined string identifier IDS_NOPE19\npmlrc: 20 faults; stopping"))
        << errors;
}

TEST(StringTableParserTest, ScriptsShareOneTable)
{
    // Macros do not carry from one script to the next, but identifiers are checked against one
    // table across all scripts.
    const struct {
        const char* Title;
        std::vector<std::pair<std::string, std::string>> Scripts;
        const char* Error;
    } rows[] = {
        {"each script has its own macros",
         {{"a.rc", "#define IDS_A 1\nSTRINGTABLE BEGIN IDS_A \"a\" END"},
          {"b.rc", "STRINGTABLE BEGIN\nIDS_A \"b\" END"}},
         "b.rc:2: undefined string identifier IDS_A"},
        {"an identifier once across scripts",
         {{"a.rc", "\nSTRINGTABLE BEGIN 1 \"a\" END"}, {"b.rc", "STRINGTABLE BEGIN\n1 \"b\" END"}},
         "b.rc:2: duplicate string identifier 1 (first at a.rc:2)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Title);
        EXPECT_EQ(ErrorOf(row.Scripts), row.Error);
    }
}

TEST(StringTableParserTest, ReportsAMissingScriptByName)
{
    TMemoryFileSystem files = Headers();
    std::vector<std::string> filesRead;
    try {
        pmlrc::ReadStringTables(OptionsFor({"nowhere.rc"}), files, filesRead);
        ADD_FAILURE() << "no error for a missing script";
    } catch (const pmlrc::EScriptError& error) {
        // A script that cannot be found is named without a line number.
        EXPECT_STREQ(error.what(), "nowhere.rc: cannot open file: No such file or directory");
    }
}

TEST(StringTableParserTest, ListsEveryFileReadOnce)
{
    TMemoryFileSystem files = Headers();
    files.Files["a.rc"] = "#include \"ids.h\"\n#include \"sub/nested.h\"\n#include <windows.h>\n#include \"ids.h\"";
    files.Files["b.rc"] = "#include \"searched.h\"\n#include \"ids.h\"";
    std::vector<std::string> filesRead;
    pmlrc::ReadStringTables(OptionsFor({"a.rc", "b.rc"}), files, filesRead);
    // Each file appears once, in the order it was first read. A repeated ids.h is not listed
    // again, and the skipped <windows.h> not at all. sibling.h is found beside nested.h, and
    // searched.h through inc.
    EXPECT_EQ(filesRead,
              (std::vector<std::string>{"a.rc", "ids.h", "sub/nested.h", "sub/sibling.h", "b.rc", "inc/searched.h"}));
}

} // namespace

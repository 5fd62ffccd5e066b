/*
 * Tests the rtl conversion, path and text helpers through case tables, each run in a loop with
 * SCOPED_TRACE naming the failing row. StrToInt is checked on the forms it accepts and on the
 * texts it rejects with EConvertError's message, and IntToStr across the long long range.
 * ExtractFilePath and ExtractFileName are checked against whatever delimiters rtl::PathDelimiters
 * holds. FileExists is checked for regular files, symbolic links and relative names. SameText and
 * HexDigitValue are checked under several C locales.
 */
#include <rtl/Ascii.h>
#include <rtl/SysUtils.h>

#include "TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <fstream>
#include <system_error>
#include <vector>

namespace {

struct TIntCase {
    std::string Text;
    int Expected;
};

TEST(SysUtils, StrToIntAcceptsDecimalAndHex)
{
    // A hex value takes $ or 0x/0X after an optional sign, and the sign applies to the whole
    // value. So "-$80000000" reaches INT_MIN even though "$80000000" alone is rejected further
    // down as beyond INT_MAX.
    const TIntCase cases[] = {
        {"0", 0},
        {"7", 7},
        {"007", 7},
        {"-0", 0},
        {"+15", 15},
        {"-15", -15},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"$ff", 255},
        {"$7FFFFFFF", INT_MAX},
        {"-$80000000", INT_MIN},
        {"0x1A", 26},
        {"0X1a", 26},
        {"-$10", -16},
        {"+0x10", 16},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE("text: '" + row.Text + "'");
        EXPECT_EQ(rtl::StrToInt(row.Text), row.Expected);
    }
}

TEST(SysUtils, StrToIntRejectsWithMessage)
{
    // No blank is skipped at either end. A prefix with no digits, a sign after the prefix, and any
    // value outside int's range are all rejected, and the message quotes the text unchanged.
    const std::string cases[] = {
        "",
        " 1",
        "1 ",
        "\t1",
        "+",
        "-",
        "--1",
        "+-1",
        "1a",
        "1.0",
        "1e3",
        "$",
        "0x",
        "$ 1",
        "0x-1",
        "$g",
        "x10",
        "2147483648",
        "-2147483649",
        "$80000000",
        "$FFFFFFFF",
        "99999999999999999999999",
    };
    for (const auto& text : cases) {
        SCOPED_TRACE("text: '" + text + "'");
        try {
            rtl::StrToInt(text);
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EConvertError& e) {
            EXPECT_EQ(e.Message(), "'" + text + "' is not a valid integer value");
        }
    }
}

TEST(SysUtils, IntToStr)
{
    const struct {
        // long long, so values beyond int are covered; LLONG_MIN is the one value whose magnitude
        // has no positive long long.
        long long Value;
        std::string Expected;
    } cases[] = {
        {0, "0"},
        {-1, "-1"},
        {2147483648LL, "2147483648"},
        {LLONG_MAX, "9223372036854775807"},
        {LLONG_MIN, "-9223372036854775808"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE("value: " + row.Expected);
        EXPECT_EQ(rtl::IntToStr(row.Value), row.Expected);
    }
}

TEST(SysUtils, ExtractFilePathAndName)
{
    // Windows names take either slash, and a drive's colon.
    const bool BackslashSeparates = rtl::PathDelimiters.find('\\') != std::string_view::npos;
    const bool DriveColonSeparates = rtl::PathDelimiters.find(':') != std::string_view::npos;
    // The path part keeps its trailing delimiter, so "/a/b/" has an empty name part. The backslash
    // and colon rows expect a split only where PathDelimiters holds that character.
    const struct {
        std::string FileName;
        std::string Path;
        std::string Name;
    } cases[] = {
        {"", "", ""},
        {"file.txt", "", "file.txt"},
        {"/file.txt", "/", "file.txt"},
        {"dir/file.txt", "dir/", "file.txt"},
        {"/a/b/c", "/a/b/", "c"},
        {"/a/b/", "/a/b/", ""},
        {"a\\b", BackslashSeparates ? "a\\" : "", BackslashSeparates ? "b" : "a\\b"},
        {"C:name", DriveColonSeparates ? "C:" : "", DriveColonSeparates ? "name" : "C:name"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE("file name: '" + row.FileName + "'");
        EXPECT_EQ(rtl::ExtractFilePath(row.FileName), row.Path);
        EXPECT_EQ(rtl::ExtractFileName(row.FileName), row.Name);
    }
}

TEST(SysUtils, FileExistsOnlyForRegularFiles)
{
    pmltest::TTempDir dir;
    // The temporary stream writes and closes at the end of the statement, so the file is complete
    // before FileExists looks.
    std::ofstream(dir.File("file")) << "x";
    std::filesystem::create_directory(dir.Path() / "subdir");
    struct TCase {
        std::string Name;
        bool Expected;
    };
    std::vector<TCase> cases = {{"file", true}, {"subdir", false}, {"missing", false}};
    // Where the system makes symbolic links (Wine makes none), a link counts
    // as what it leads to.
    std::error_code noLinks;
    // The error_code overload sets noLinks instead of throwing, and only when the link was made
    // are the two link cases added. "dangling" points at a name that is never created.
    std::filesystem::create_symlink("file", dir.Path() / "link", noLinks);
    if (!noLinks) {
        std::filesystem::create_symlink("missing", dir.Path() / "dangling");
        cases.push_back({"link", true});
        cases.push_back({"dangling", false});
    }
    for (const auto& row : cases) {
        SCOPED_TRACE("name: " + row.Name);
        EXPECT_EQ(rtl::FileExists(dir.File(row.Name)), row.Expected);
    }
}

TEST(SysUtils, FileExistsTakesRelativeNamesFromCurrentDirectory)
{
    pmltest::TTempDir dir;
    std::ofstream(dir.File("relative.txt")) << "x";
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const bool found = rtl::FileExists("relative.txt");
    // The old directory is put back before the check, so later tests run where they began.
    std::filesystem::current_path(previous);
    EXPECT_TRUE(found);
}

// Names compare without case for ASCII letters only, whatever the C locale:
// under a Turkish locale, tolower('I') is not 'i', and a Latin-1 locale
// would fold bytes from 128 up.
TEST(Ascii, FoldsAsciiLettersOnlyInAnyLocale)
{
    // Bytes 0xC9 and 0xE9 differ in the same 0x20 bit as ASCII case pairs, yet they must not
    // compare equal under any locale.
    const struct {
        std::string A;
        std::string B;
        bool Same;
    } cases[] = {
        {"Form1", "FORM1", true},
        {"Edit", "edit", true},
        {"I", "i", true},
        {"\xC9t\xE9", "\xE9t\xE9", false},
        {"Form1", "Form2", false},
        {"Form", "Form1", false},
        {"[", "{", false}, // 0x5B and 0x7B differ by the case bit, but are no letters
        {"", "", true},
    };
    // Querying with nullptr returns the current name; it is copied because later setlocale calls
    // may overwrite the buffer it points to.
    const char* const previous = std::setlocale(LC_CTYPE, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    for (const char* locale : {"C", "tr_TR.ISO-8859-9", "de_DE.ISO-8859-1"}) {
        // A locale the machine lacks leaves the current one: still a case.
        std::setlocale(LC_CTYPE, locale);
        for (const auto& row : cases)
            EXPECT_EQ(rtl::SameText(row.A, row.B), row.Same) << locale << ": " << row.A << " / " << row.B;
    }
    // Restores the LC_CTYPE setting saved above, so other tests see the locale they started with.
    std::setlocale(LC_CTYPE, saved.c_str());
}

TEST(Ascii, HexDigitValues)
{
    // Anything that is not a hex digit gives -1. '/', ':', '@' and '`' sit just outside the digit
    // and letter ranges. '\xB9' checks a byte from 128 up, which is negative where plain char is
    // signed.
    const struct {
        char C;
        int Value;
    } cases[] = {{'0', 0},  {'9', 9},  {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15},   {'g', -1},
                 {'G', -1}, {'/', -1}, {':', -1}, {'@', -1}, {'`', -1}, {'\xB9', -1}};
    for (const auto& row : cases)
        EXPECT_EQ(rtl::HexDigitValue(row.C), row.Value) << row.C;
    // Every digit in UpperHexDigits maps back to its own index.
    for (int v = 0; v < 16; ++v)
        EXPECT_EQ(rtl::HexDigitValue(rtl::UpperHexDigits[v]), v);
}

} // namespace

/*
 * Checks how rtl::TStringList turns text into lines and back. SetText splits at CR LF, at LF or at
 * a lone CR, and replaces whatever the list held. Text ends every line with CR LF. LoadFromFile
 * and SaveToFile round-trip byte for byte against the golden files under DataDir. Failed loads and
 * saves throw exceptions that name the file, and a failed load leaves the list and its OnChange
 * untouched. Lines copies a list into a vector so whole lists compare at once. Printable escapes
 * the raw bytes of a case so that a failing row's trace can be read.
 */
#include <rtl/StringList.h>
#include <rtl/SysUtils.h>

#include "FileBytes.h"
#include "SystemErrors.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using TLines = std::vector<std::string>;

// Comes from the build, which defines RTL_TEST_DATA_DIR as the folder of the golden files.
const std::string DataDir = RTL_TEST_DATA_DIR;

TLines Lines(const rtl::TStrings& List)
{
    TLines lines;
    for (int i = 0; i < List.Count(); ++i)
        lines.push_back(List.Strings(i));
    return lines;
}

// CR and LF become \r and \n, and any other byte below 32 or from 127 up becomes \x plus two
// lowercase hex digits. For example 0xE4 gives \xe4: c >> 4 picks the first digit (14, 'e') and c
// & 15 the second (4).
std::string Printable(const std::string& S)
{
    std::string out;
    for (unsigned char c : S) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c < 32 || c >= 127)
            out += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) + "0123456789abcdef"[c & 15];
        else
            out += static_cast<char>(c);
    }
    return out;
}

TEST(StringListText, SetTextSplitsAtEveryLineEnd)
{
    // The cases show that CR and LF only pair in that order. "\n\r" gives two empty lines, because
    // LF ends the first and the lone CR ends a second. "a\r\r\n" gives "a" and "", because the
    // first CR ends "a" and the CR LF pair ends an empty line. The s suffix keeps embedded NULs
    // that a plain literal would stop at.
    const struct {
        std::string Text;
        TLines Expected;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\n", {"a"}},
        {"a\r", {"a"}},
        {"\r\n", {""}},
        {"\n", {""}},
        {"\r", {""}},
        {"\r\n\r\n", {"", ""}},
        {"\n\r", {"", ""}},
        {"a\r\r\n", {"a", ""}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r\nc\nd", {"a", "b", "c", "d"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"x\0y\r\n\0"s, {"x\0y"s, "\0"s}},
        {"\xff\x80\xe4\r\n", {"\xff\x80\xe4"}},
        {"a line longer than eight bytes\r\nshort", {"a line longer than eight bytes", "short"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE("text: \"" + Printable(row.Text) + "\"");
        rtl::TStringList list;
        // Filled first so that every row also shows SetText replaces the contents: no expected
        // vector holds this line.
        list.Add("previous contents");
        list.SetText(row.Text);
        EXPECT_EQ(Lines(list), row.Expected);
    }
}

// The last line gets CR LF as well, so an empty list gives "" while a list of one empty line gives
// "\r\n".
TEST(StringListText, TextEndsEveryLineWithCrLf)
{
    const struct {
        TLines Lines;
        std::string Expected;
    } cases[] = {
        {{}, ""},
        {{""}, "\r\n"},
        {{"", ""}, "\r\n\r\n"},
        {{"a", "b"}, "a\r\nb\r\n"},
        {{"x\0y"s, "\xff"}, "x\0y\r\n\xff\r\n"s},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE("expected: \"" + Printable(row.Expected) + "\"");
        rtl::TStringList list;
        for (const auto& line : row.Lines)
            list.Add(line);
        EXPECT_EQ(list.Text(), row.Expected);
    }
}

TEST(StringListText, LoadAndSaveMatchTheGoldenFiles)
{
    rtl::TStringList list;
    list.LoadFromFile(DataDir + "/lines/input.txt");
    // The parentheses keep the macro from splitting its arguments at the commas of the braced
    // list. The expected lines include an embedded NUL and bytes from 128 up.
    EXPECT_EQ(Lines(list), (TLines{"first", "second", "third", "fourth", "", "nul\0inside"s, "\xe4\xf6\xfc \x80\xff",
                                   "", "", "", "last"}));

    pmltest::TTempDir dir;
    list.SaveToFile(dir.File("saved.txt"));
    // Compared as raw bytes, so the line ends written must match too.
    EXPECT_EQ(rtltest::ReadBytes(dir.File("saved.txt")), rtltest::ReadBytes(DataDir + "/lines/saved.txt"));

    rtl::TStringList reloaded;
    reloaded.LoadFromFile(dir.File("saved.txt"));
    // Loading the saved file again gives the same lines, so save and load are inverse for this
    // content.
    EXPECT_EQ(Lines(reloaded), Lines(list));
}

TEST(StringListText, EmptyListAndEmptyFile)
{
    pmltest::TTempDir dir;
    // The file is filled first to show that SaveToFile truncates it rather than leaving old bytes
    // behind.
    rtltest::WriteBytes(dir.File("empty.txt"), "old contents\r\n");
    rtl::TStringList list;
    list.SaveToFile(dir.File("empty.txt"));
    EXPECT_EQ(rtltest::ReadBytes(dir.File("empty.txt")), "");

    list.Add("previous contents");
    list.LoadFromFile(dir.File("empty.txt"));
    // An empty file gives zero lines, not one empty line, and the earlier line is gone.
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringListText, LoadFromFileFailuresKeepTheList)
{
    pmltest::TTempDir dir;
    const std::string missing = dir.File("missing.txt");
    rtl::TStringList list;
    list.Add("kept");
    int changes = 0;
    // Counts change notifications; two failing loads must raise none.
    list.OnChange = [&](rtl::TObject*) { ++changes; };

    try {
        list.LoadFromFile(missing);
        ADD_FAILURE() << "no exception for a missing file";
    } catch (const rtl::EFOpenError& e) {
        EXPECT_EQ(e.Message(),
                  "Cannot open file \"" + missing + "\". " + rtl::SysErrorMessage(pmltest::ErrorFileNotFound));
    }
    // Opening a directory as a file fails with EInOutError, and the message's verb and error come
    // from pmltest::DirectoryAsFileFails and ErrorDirectoryAsFile.
    const std::string directory = dir.Path().string();
    try {
        list.LoadFromFile(directory);
        ADD_FAILURE() << "no exception for a directory";
    } catch (const rtl::EInOutError& e) {
        EXPECT_EQ(e.Message(), std::string("Cannot ") + pmltest::DirectoryAsFileFails + " file \"" + directory +
                                   "\". " + rtl::SysErrorMessage(pmltest::ErrorDirectoryAsFile));
    }
    EXPECT_EQ(Lines(list), TLines{"kept"});
    EXPECT_EQ(changes, 0);
}

TEST(StringListText, SaveToFileFailureNamesTheFile)
{
    pmltest::TTempDir dir;
    // The parent folder is never created, so SaveToFile cannot create the file and reports
    // ErrorNoDirectory.
    const std::string target = dir.File("no-such-dir/list.txt");
    rtl::TStringList list;
    list.Add("x");
    try {
        list.SaveToFile(target);
        ADD_FAILURE() << "no exception";
    } catch (const rtl::EFCreateError& e) {
        EXPECT_EQ(e.Message(),
                  "Cannot create file \"" + target + "\". " + rtl::SysErrorMessage(pmltest::ErrorNoDirectory));
    }
}

} // namespace

#include <rtl/SysUtils.h>

#include "TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>

namespace {

struct TIntCase {
    std::string Text;
    int Expected;
};

TEST(SysUtils, StrToIntAcceptsDecimalAndHex) {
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

TEST(SysUtils, StrToIntRejectsWithMessage) {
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

TEST(SysUtils, IntToStr) {
    const struct {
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

TEST(SysUtils, ExtractFilePathAndName) {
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
        {"a\\b", "", "a\\b"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE("file name: '" + row.FileName + "'");
        EXPECT_EQ(rtl::ExtractFilePath(row.FileName), row.Path);
        EXPECT_EQ(rtl::ExtractFileName(row.FileName), row.Name);
    }
}

TEST(SysUtils, FileExistsOnlyForRegularFiles) {
    pmltest::TTempDir dir;
    std::ofstream(dir.File("file")) << "x";
    std::filesystem::create_directory(dir.Path() / "subdir");
    std::filesystem::create_symlink("file", dir.Path() / "link");
    std::filesystem::create_symlink("missing", dir.Path() / "dangling");
    const struct {
        std::string Name;
        bool Expected;
    } cases[] = {
        {"file", true}, {"link", true}, {"subdir", false}, {"dangling", false}, {"missing", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE("name: " + row.Name);
        EXPECT_EQ(rtl::FileExists(dir.File(row.Name)), row.Expected);
    }
}

TEST(SysUtils, FileExistsTakesRelativeNamesFromCurrentDirectory) {
    pmltest::TTempDir dir;
    std::ofstream(dir.File("relative.txt")) << "x";
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const bool found = rtl::FileExists("relative.txt");
    std::filesystem::current_path(previous);
    EXPECT_TRUE(found);
}

} // namespace

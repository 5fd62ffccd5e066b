/*
 * Checks the two text encodings against fixed tables and by round trip. ConvertToLiterals and
 * ConvertFromLiterals turn text into quoted runs with #code numbers and back, in place, while
 * WriteString and ReadString escape CR, LF, tab and backslash for dictionary lines. The example
 * table is also written out and compared with a golden file. Decoding of odd input and the error
 * messages for a bad number sign are pinned row by row. The TPhrasemill static methods must give
 * the same results, and every one- and two-byte text plus random longer ones must survive both
 * encodings.
 */
#include "FilesTestSupport.h"

#include <Pml/Literals.h>
#include <Pml/Phrasemill.h>

#include <rtl/SysUtils.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

using filestest::Visible;

namespace {

using namespace std::string_literals;

// One text with its literal form from ConvertToLiterals and its escaped form from WriteString.
struct EncodingRow {
    std::string text;
    std::string literal;
    std::string escaped;
};

// The example texts with both forms, in the order of the golden file.
const EncodingRow EncodingRows[] = {
    {"", "''", ""},
    {"abc", "'abc'", "abc"},
    {"it's", "'it''s'", "it's"},
    {"'", "''''", "'"},
    {"#", "'#'", "#"},
    {"\r\nabc", "#13#10'abc'", "\\r\\nabc"},
    {"abc\r\n", "'abc'#13#10", "abc\\r\\n"},
    {"a\tb", "'a'#9'b'", "a\\tb"},
    {"\r\n", "#13#10", "\\r\\n"},
    {"\x01\n", "#1#10", "\x01\\n"},
    {"\t1", "#9'1'", "\\t1"},
    {"C:\\new", "'C:\\new'", "C:\\\\new"},
};

// Further texts with their forms.
const EncodingRow MoreEncodingRows[] = {
    // other control characters: codes in the literal, unchanged when escaped
    {"\x00"s, "#0", "\x00"s},
    {"a\x1f"s
     "b",
     "'a'#31'b'",
     "a\x1f"s
     "b"},
    // 127 and above are ordinary characters
    {"\x7f\x80\xff", "'\x7f\x80\xff'", "\x7f\x80\xff"},
    {"\\n", "'\\n'", "\\\\n"},
    {"''", "''''''", "''"},
    {"#13", "'#13'", "#13"},
};

TEST(LiteralsTest, EncodesTheExampleTexts)
{
    std::string forms;
    for (const EncodingRow& row : EncodingRows) {
        std::string literal = row.text;
        Pml::ConvertToLiterals(literal);
        EXPECT_EQ(literal, row.literal) << "text: " << Visible(row.text);
        EXPECT_EQ(Pml::WriteString(row.text), row.escaped) << "text: " << Visible(row.text);
        // Each golden line is the literal, a tab, the escaped form and CR LF, in row order, so
        // adding or moving a row also changes the golden file.
        forms += literal + "\t" + Pml::WriteString(row.text) + "\r\n";
    }
    EXPECT_TRUE(filestest::MatchesGolden(filestest::DataFile("encodings", "forms.txt"), forms));
}

// Checks both directions of both encodings: the row's text encodes to the two given forms, and
// each form decodes back to the text.
void ExpectBothWays(const EncodingRow& row)
{
    std::string literal = row.text;
    Pml::ConvertToLiterals(literal);
    EXPECT_EQ(literal, row.literal) << "text: " << Visible(row.text);
    EXPECT_EQ(Pml::WriteString(row.text), row.escaped) << "text: " << Visible(row.text);
    std::string decoded = row.literal;
    Pml::ConvertFromLiterals(decoded);
    EXPECT_EQ(decoded, row.text) << "literal: " << Visible(row.literal);
    EXPECT_EQ(Pml::ReadString(row.escaped), row.text) << "escaped: " << Visible(row.escaped);
}

TEST(LiteralsTest, EncodesAndDecodesBothWays)
{
    for (const EncodingRow& row : EncodingRows)
        ExpectBothWays(row);
    for (const EncodingRow& row : MoreEncodingRows)
        ExpectBothWays(row);
}

struct DecodingRow {
    std::string input;
    std::string text;
};

TEST(LiteralsTest, DecodesLiterals)
{
    // For example, #1234 reads only 123, a left brace, and leaves the 4 as text. #300 gives 300 -
    // 256 = 44, a comma, and #0065 reads 006 and leaves the 5.
    const DecodingRow rows[] = {
        {"#1#10", "\x01\n"},
        {"#9'1'", "\t1"},
        // at most three digits, the number modulo 256
        {"#1234", "\x7b"
                  "4"},
        {"#300", ","},
        {"#256", "\x00"s},
        {"#255", "\xff"},
        {"#0065", "\x06"
                  "5"},
        // a decoded apostrophe opens no quoted run
        {"#39", "'"},
        {"#39'x'", "'x"},
        {"'x'y'z'", "xyz"},
        {"abc", "abc"},
        {"'a''", "a'"},
        {"'#'", "#"},
        {"'it''s'", "it's"},
        {"", ""},
        {"''", ""},
        {"'''", "'"},
        {"'\x80\xff'", "\x80\xff"},
    };
    for (const DecodingRow& row : rows) {
        std::string text = row.input;
        Pml::ConvertFromLiterals(text);
        EXPECT_EQ(text, row.text) << "literal: " << Visible(row.input);
    }
}

TEST(LiteralsTest, RejectsNumberSignWithoutDigit)
{
    // Positions count from 1. In "'ok'#9#z'" the second # is character 7, which is the one without
    // a following digit.
    const DecodingRow rows[] = {
        {"#", "'#' at position 1 of the literal is not followed by a digit"},
        {"'a'#", "'#' at position 4 of the literal is not followed by a digit"},
        {"#x", "'#' at position 1 of the literal is not followed by a digit"},
        {"'ok'#9#z'", "'#' at position 7 of the literal is not followed by a digit"},
    };
    for (const DecodingRow& row : rows) {
        std::string text = row.input;
        try {
            Pml::ConvertFromLiterals(text);
            ADD_FAILURE() << "no error for " << Visible(row.input);
        } catch (const rtl::EConvertError& error) {
            EXPECT_EQ(error.Message(), row.text) << "literal: " << Visible(row.input);
            EXPECT_EQ(text, row.input) << "a failed decoding leaves its argument alone";
        }
    }
}

TEST(LiteralsTest, UnescapesDictionaryTexts)
{
    const DecodingRow rows[] = {
        {"C:\\\\new", "C:\\new"},
        // three backslashes and n: a backslash, then LF
        {"\\\\\\n", "\\\n"},
        // two backslashes and n: a backslash, then n
        {"\\\\n", "\\n"},
        {"\\r\\n\\t", "\r\n\t"},
        // other pairs and a last backslash stay as they are
        {"\\x\\", "\\x\\"},
        {"a\\", "a\\"},
        {"\\", "\\"},
        {"\\\\\\", "\\\\"},
        {"\\\x00"s, "\\\x00"s},
    };
    for (const DecodingRow& row : rows)
        EXPECT_EQ(Pml::ReadString(row.input), row.text) << "escaped: " << Visible(row.input);
}

TEST(LiteralsTest, TranslatorMethodsAreTheSameEncodings)
{
    std::string literal = "a\tb";
    Pml::TPhrasemill::ConvertToLiterals(literal);
    EXPECT_EQ(literal, "'a'#9'b'");
    Pml::TPhrasemill::ConvertFromLiterals(literal);
    EXPECT_EQ(literal, "a\tb");
    EXPECT_EQ(Pml::TPhrasemill::WriteString("a\tb"), "a\\tb");
    EXPECT_EQ(Pml::TPhrasemill::ReadString("a\\tb"), "a\tb");
    std::string bad = "#";
    EXPECT_THROW(Pml::TPhrasemill::ConvertFromLiterals(bad), rtl::EConvertError);
}

// Both encodings give back every text, checked for all texts of one and two
// bytes and for random longer ones.
void ExpectRoundTrip(const std::string& text)
{
    // The escaped form must hold no CR, LF or tab, and every literal byte must be at least 32, so
    // either form fits on one line. Bytes are compared as unsigned, so bytes 128 to 255 pass this
    // test.
    const std::string escaped = Pml::WriteString(text);
    ASSERT_EQ(escaped.find_first_of("\r\n\t"), std::string::npos) << Visible(text);
    ASSERT_EQ(Pml::ReadString(escaped), text) << Visible(text);
    std::string literal = text;
    Pml::ConvertToLiterals(literal);
    for (const char c : literal)
        ASSERT_GE(static_cast<unsigned char>(c), 32u) << Visible(text);
    Pml::ConvertFromLiterals(literal);
    ASSERT_EQ(literal, text) << Visible(text);
}

TEST(LiteralsTest, EveryShortTextSurvivesBothEncodings)
{
    // All 256 one-byte texts and all 65536 two-byte texts are checked.
    for (int a = 0; a < 256; ++a) {
        ExpectRoundTrip(std::string(1, static_cast<char>(a)));
        for (int b = 0; b < 256; ++b)
            ExpectRoundTrip({static_cast<char>(a), static_cast<char>(b)});
    }
}

TEST(LiteralsTest, RandomTextsSurviveBothEncodings)
{
    // The fixed seed makes every run check the same texts.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> length(0, 60);
    std::uniform_int_distribution<int> byte(0, 255);
    // Bytes the encodings treat specially, drawn more often than chance.
    const std::string special = "\\\r\n\t'#\x00\x01 9"s;
    for (int round = 0; round < 3000; ++round) {
        std::string text(static_cast<std::size_t>(length(random)), '\0');
        for (char& c : text)
            c = byte(random) < 96 ? special[static_cast<std::size_t>(byte(random)) % special.size()]
                                  : static_cast<char>(byte(random));
        ExpectRoundTrip(text);
    }
}

} // namespace

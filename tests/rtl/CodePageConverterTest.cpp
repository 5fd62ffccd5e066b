// Code pages to UTF-16 and back by the system's tables (iconv on POSIX
// systems, MultiByteToWideChar on Windows): both must give the same
// characters for the same bytes.
#include <rtl/CodePage.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CodePageConverter, ConvertsBothWaysAsTheCodePageSays)
{
    const struct {
        unsigned CodePage;
        std::string Bytes;
        std::u16string Text;
    } rows[] = {
        {1252,
         "Gr\xfc\xdf"
         "e \x80 \x9c",
         u"Grüße € œ"},
        {1251, "\xcf\xf0\xe8\xe2\xe5\xf2", u"Привет"},
        {1253, "\xc1\xe8\xde\xed\xe1", u"Αθήνα"},
        {28592,
         "\xb3\xf3"
         "d\xbc",
         u"łódź"},
        {65001,
         "Gr\xc3\xbc\xc3\x9f"
         "e",
         u"Grüße"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.CodePage);
        const rtl::TCodePageConverter converter(row.CodePage);
        ASSERT_TRUE(converter.Available());
        EXPECT_EQ(converter.Decode(row.Bytes), row.Text);
        EXPECT_EQ(converter.Encode(row.Text), row.Bytes);
    }
}

TEST(CodePageConverter, WhatTheCodePageCannotHoldBecomesAQuestionMark)
{
    const rtl::TCodePageConverter cyrillic(1251);
    EXPECT_EQ(cyrillic.Encode(u"a\u4e2db"), "a?b");
    const rtl::TCodePageConverter unknown(12345);
    EXPECT_FALSE(unknown.Available());
    EXPECT_EQ(unknown.Decode("x"), u"");
}

} // namespace

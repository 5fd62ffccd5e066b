// The plural rules of catalogs' Plural-Forms, parsed and evaluated as
// gettext does.
#include "PluralForms.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using pmlrun::TPluralForms;

// Language only labels the row in failure messages; Forms pairs each n with the form index
// expected.
struct TRuleRow {
    const char* Language;
    const char* Field;
    std::vector<std::pair<unsigned long, unsigned long>> Forms; // n, form
};

// Fields start after "Plural-Forms:", so blanks may lead. The arithmetic row shows division and
// remainder by zero giving 0 rather than trapping. At n = 1: !n is 0, the sum is 0 + 0 + 0 / 2 = 0
// <= 1, so n - 1 = 0. At n = 2: (4 - 2) / 2 = 1 <= 1, so form 1. At n = 3: 2 <= 1 is false and ||
// 0 is false, so form 4.
const TRuleRow Rules[] = {
    {"ru (three forms)",
     " nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
     {{0, 2}, {1, 0}, {2, 1}, {5, 2}, {11, 2}, {12, 2}, {21, 0}, {22, 1}, {25, 2}, {111, 2}, {1001, 0}}},
    {"pl",
     "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
     {{1, 0}, {2, 1}, {5, 2}, {12, 2}, {21, 2}, {22, 1}}},
    {"cs, no parentheses round the whole",
     "nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;",
     {{1, 0}, {3, 1}, {5, 2}}},
    {"fr", "nplurals=2; plural=(n > 1);", {{0, 0}, {1, 0}, {2, 1}}},
    {"ja, one form", "nplurals=1; plural=0;", {{1, 0}, {7, 0}}},
    {"en, spaces and a trailing blank", "nplurals = 2 ; plural = n != 1 ;  ", {{1, 0}, {2, 1}}},
    {"arithmetic, !, ||, <=, division by zero",
     "nplurals=6; plural=!n ? 5 : n/0 + n%0 + (n*2-2)/2 <= 1 || 0 ? n-1 : 4;",
     {{0, 5}, {1, 0}, {2, 1}, {3, 4}}},
    {"a result beyond nplurals takes form 0", "nplurals=2; plural=n;", {{1, 1}, {2, 0}, {3, 0}}},
};

TEST(RunTablesPluralForms, FormsForNumbers)
{
    for (const TRuleRow& row : Rules) {
        TPluralForms rule;
        const char* error = nullptr;
        // Parse takes a pointer and a length; on failure it points error at a message.
        ASSERT_TRUE(rule.Parse(row.Field, std::strlen(row.Field), &error)) << row.Language << ": " << error;
        // In the last row, n = 2 gives 2, which is not below nplurals = 2, so form 0 is chosen.
        for (const auto& [n, form] : row.Forms)
            EXPECT_EQ(rule.FormFor(n), form) << row.Language << ", n = " << n;
    }
}

TEST(RunTablesPluralForms, WithoutFieldTheRuleIsNotOne)
{
    TPluralForms rule;
    const char* error = nullptr;
    const std::string header = "Content-Type: text/plain; charset=UTF-8\nLanguage: de\n";
    // A header without Plural-Forms still parses, with two forms and n != 1, so FormFor(0) is 1.
    EXPECT_TRUE(rule.ParseHeader(header.data(), header.size(), &error));
    EXPECT_EQ(rule.Count(), 2u);
    EXPECT_EQ(rule.FormFor(1), 0u);
    EXPECT_EQ(rule.FormFor(0), 1u);
    const std::string russian = "Language: ru\nPlural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : "
                                "n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\nX-Other: y\n";
    // Parsing again replaces the rule; the field is found among other header lines.
    EXPECT_TRUE(rule.ParseHeader(russian.data(), russian.size(), &error));
    EXPECT_EQ(rule.Count(), 3u);
    EXPECT_EQ(rule.FormFor(22), 1u);
}

struct TBadRow {
    const char* Field;
    const char* Error;
};

// Each field fails with exactly this message.
const TBadRow BadRules[] = {
    {"plural=n != 1;", "no nplurals="},
    {"nplurals=2;", "no plural="},
    {"nplurals=0; plural=0;", "nplurals is not a number from 1 to 999"},
    {"nplurals=2; plural=(n != 1;", "'(' without ')'"},
    {"nplurals=2; plural=n ? 1;", "'?' without ':'"},
    {"nplurals=2; plural=n != ;", "the expression ends too early"},
    {"nplurals=2; plural=x;", "expected n, a number or '(' in the expression"},
    {"nplurals=2; plural=n != 1 1;", "unexpected text after the plural expression"},
    {"nplurals=2; plural=99999999999999999999999;", "a number is too large"},
};

TEST(RunTablesPluralForms, BadFieldsKeepTheRuleAndSayWhy)
{
    for (const TBadRow& row : BadRules) {
        TPluralForms rule;
        const char* error = nullptr;
        // Failing on a fresh object leaves the default rule: two forms and n != 1, as the next two
        // checks show.
        EXPECT_FALSE(rule.Parse(row.Field, std::strlen(row.Field), &error)) << row.Field;
        EXPECT_STREQ(error, row.Error) << row.Field;
        EXPECT_EQ(rule.FormFor(1), 0u) << row.Field;
        EXPECT_EQ(rule.FormFor(2), 1u) << row.Field;
    }
    // Nesting and length are bounded, so no field can exhaust the stack or
    // the nodes.
    TPluralForms rule;
    const char* error = nullptr;
    // 500 nested parentheses pass the nesting bound.
    const std::string deep = "nplurals=2; plural=" + std::string(500, '(') + "n" + std::string(500, ')') + ";";
    EXPECT_FALSE(rule.Parse(deep.data(), deep.size(), &error));
    EXPECT_STREQ(error, "the expression nests too deeply");
    // 301 terms joined by 300 '+' signs with no nesting pass the length bound; the same object is
    // used after its earlier failure.
    std::string longSum = "nplurals=2; plural=n";
    for (int i = 0; i < 300; ++i)
        longSum += "+n";
    EXPECT_FALSE(rule.Parse(longSum.data(), longSum.size(), &error));
    EXPECT_STREQ(error, "the expression is too long");
}

} // namespace

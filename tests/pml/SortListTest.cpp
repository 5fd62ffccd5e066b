#include "AllocationCounter.h"

#include <Pml/SortList.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using Pml::TSortList;

namespace {

// Searches an unchanged list until it compares probe keys instead of the
// items' heads. False when the list never gets there.
bool UseProbeKeys(const TSortList& list)
{
    for (int n = 0; n < 100'000 && !list.ProbeKeysReady(); ++n) {
        int index = -1;
        list.SortFind("", index);
    }
    return list.ProbeKeysReady();
}

bool UnsignedLess(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// Fills a list in the given (already ordered) order; slot i holds 100 + i.
void Fill(TSortList& list, const std::vector<std::string>& items)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        list.AddObject(items[i], rtl::IntToObject(100 + static_cast<int>(i)));
}

std::string Bytes(std::initializer_list<int> codes)
{
    std::string s;
    for (int c : codes)
        s.push_back(static_cast<char>(c));
    return s;
}

struct FindCase {
    const char* name;
    std::vector<std::string> items;
    std::string key;
    bool found;
    int position; // position mode result
};

const FindCase kFindCases[] = {
    // empty and boundaries
    {"empty list", {}, "x", false, 0},
    {"smaller than all", {"b", "c", "d"}, "a", false, 0},
    {"greater than all", {"b", "c", "d"}, "e", false, 3},
    {"first item", {"b", "c", "d"}, "b", true, 0},
    {"last item", {"b", "c", "d"}, "d", true, 2},
    {"between", {"b", "d", "f", "h"}, "e", false, 2},
    {"empty string sorts first", {"", "a"}, "", true, 0},
    {"empty string missing", {"a", "b"}, "", false, 0},
    // ordinal comparison: no case folding, prefix first, unsigned bytes
    {"upper before lower", {"ABC", "abc"}, "abc", true, 1},
    {"lower missing", {"ABC"}, "abc", false, 1},
    {"proper prefix comes first", {"Save", "Save as"}, "Save a", false, 1},
    {"prefix of first", {"Save as"}, "Save", false, 0},
    {"high byte after 7-bit", {"z", Bytes({0xE9})}, Bytes({0xE9}), true, 1},
    {"high byte missing", {"a", "z"}, Bytes({0x80}), false, 2},
    {"embedded zero byte", {"a", Bytes({'a', 0}), "b"}, Bytes({'a', 0}), true, 1},
    // heads of eight bytes tie; the rest decides
    {"tie on head, later byte", {"abcdefgh1", "abcdefgh2", "abcdefgh3"}, "abcdefgh2", true, 1},
    {"tie on head, missing", {"abcdefgh1", "abcdefgh3"}, "abcdefgh2", false, 1},
    {"eight bytes vs nine", {"abcdefgh", "abcdefgh0"}, "abcdefgh", true, 0},
    {"zero byte vs end", {"abc", Bytes({'a', 'b', 'c', 0})}, Bytes({'a', 'b', 'c', 0}), true, 1},
    {"zero byte vs end, shorter sought", {Bytes({'a', 'b', 'c', 0})}, "abc", false, 0},
    {"long strings", {"Cannot open the file", "Cannot save the file"}, "Cannot print the file", false, 1},
};

} // namespace

// Each case runs twice: on the fresh list, which compares the items' heads,
// and once the list searches with probe keys.
TEST(SortListTest, FindInBothModes)
{
    for (const FindCase& c : kFindCases) {
        TSortList list;
        Fill(list, c.items);
        for (const bool probeKeys : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (probeKeys ? ", probe keys" : ", heads"));
            if (probeKeys) {
                ASSERT_TRUE(UseProbeKeys(list));
            }

            int index = -1;
            EXPECT_EQ(list.SortFind(c.key, index), c.found);
            EXPECT_EQ(index, c.position);

            // Object mode answers the same; on a hit it gives the item's slot.
            int object = 7;
            EXPECT_EQ(list.SortFind(c.key, object), c.found);
            if (c.items.empty()) {
                EXPECT_EQ(object, 0);
            } else if (c.found) {
                EXPECT_EQ(object, 100 + c.position);
            }
        }
    }
}

TEST(SortListTest, InsertKeepsOrderAndReplacesObjectOfPresentString)
{
    TSortList list;
    list.SortInsert("b", rtl::IntToObject(1));
    list.SortInsert("a", rtl::IntToObject(2));
    list.SortInsert("c", rtl::IntToObject(3));
    list.SortInsert("b", rtl::IntToObject(4));

    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Strings(0), "a");
    EXPECT_EQ(list.Strings(1), "b");
    EXPECT_EQ(list.Strings(2), "c");
    EXPECT_EQ(rtl::ObjectToInt(list.Objects(1)), 4);
}

TEST(SortListTest, InsertIntoEmptyListMakesItemZero)
{
    TSortList list;
    list.SortInsert("only", nullptr);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Strings(0), "only");
}

// Random texts over a small alphabet with high bytes and zero bytes, so that
// heads tie often: the list must agree with an unsigned-byte lower bound.
TEST(SortListTest, AgreesWithLowerBoundOnRandomTexts)
{
    std::mt19937 random(12345);
    const std::string alphabet = Bytes({0, 'a', 'b', 0x7F, 0x80, 0xFF});
    auto randomText = [&] {
        std::string s(std::uniform_int_distribution<int>(0, 12)(random), ' ');
        for (char& ch : s)
            ch = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
        return s;
    };
    auto less = UnsignedLess;

    TSortList list;
    std::vector<std::string> model;
    for (int n = 0; n < 2000; ++n) {
        const std::string s = randomText();
        list.SortInsert(s, nullptr);
        auto at = std::lower_bound(model.begin(), model.end(), s, less);
        if (at == model.end() || *at != s)
            model.insert(at, s);
    }
    ASSERT_EQ(list.Count(), static_cast<int>(model.size()));
    for (int i = 0; i < list.Count(); ++i)
        ASSERT_EQ(list.Strings(i), model[static_cast<std::size_t>(i)]) << "item " << i;

    for (int n = 0; n < 2000; ++n) {
        const std::string s = randomText();
        const auto at = std::lower_bound(model.begin(), model.end(), s, less);
        int index = -1;
        const bool found = list.SortFind(s, index);
        EXPECT_EQ(found, at != model.end() && *at == s);
        EXPECT_EQ(index, at - model.begin());
    }
}

// Texts that share long prefixes, so that probes compare far into them, and
// whose lengths end just before, at and after the eight and sixteen bytes a
// probe key holds; zero and high bytes among them. Lists of sizes around
// 2^k - 1, where the bisection changes shape. Every answer with probe keys
// must be the unsigned-byte lower bound.
TEST(SortListTest, ProbeKeysAgreeWithLowerBound)
{
    std::mt19937 random(2024);
    const std::string stems[] = {"", "Cannot open the file ", "Cannot open the folder ", "Are you sure you want to ",
                                 Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                                 Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})};
    const std::string alphabet = Bytes({0, 'a', 'b', 0x7F, 0x80, 0xFF});
    auto randomText = [&] {
        std::string s = stems[std::uniform_int_distribution<std::size_t>(0, std::size(stems) - 1)(random)];
        const std::size_t stem = s.size();
        s.resize(stem + std::uniform_int_distribution<std::size_t>(0, 26)(random));
        for (std::size_t i = stem; i < s.size(); ++i)
            s[i] = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
        return s;
    };

    for (const std::size_t size : {1u, 2u, 3u, 6u, 7u, 8u, 9u, 100u, 127u, 128u, 1000u}) {
        SCOPED_TRACE("size " + std::to_string(size));
        std::vector<std::string> model;
        while (model.size() < size) {
            const std::string s = randomText();
            const auto at = std::lower_bound(model.begin(), model.end(), s, UnsignedLess);
            if (at == model.end() || *at != s)
                model.insert(at, s);
        }
        TSortList list;
        Fill(list, model);
        ASSERT_TRUE(UseProbeKeys(list));

        std::vector<std::string> keys = model;
        for (int n = 0; n < 2000; ++n)
            keys.push_back(randomText());
        for (const std::string& key : keys) {
            const auto at = std::lower_bound(model.begin(), model.end(), key, UnsignedLess);
            const bool expected = at != model.end() && *at == key;
            int index = -1;
            ASSERT_EQ(list.SortFind(key, index), expected) << "key of " << key.size() << " bytes";
            ASSERT_EQ(index, at - model.begin());
            // A key already followed by zero bytes is searched in place.
            const std::string padded = key + std::string(TSortList::KeyPadding, '\0');
            int object = 0;
            ASSERT_EQ(list.SortFindPadded(padded.data(), key.size(), object), expected);
            if (expected) {
                ASSERT_EQ(object, 100 + index);
            }
        }
    }
}

TEST(SortListTest, ChangesRetireProbeKeysAndAnswersFollowThem)
{
    const struct {
        const char* Change;
        void (*Apply)(TSortList&);
        std::vector<std::string> After;
    } cases[] = {
        {"Insert", [](TSortList& l) { l.InsertObject(1, "Cannot open the file b", nullptr); },
         {"Cannot open the file a", "Cannot open the file b", "Cannot open the file c", "Cannot open the file d"}},
        {"Put", [](TSortList& l) { l.Put(2, "Cannot open the file e"); },
         {"Cannot open the file a", "Cannot open the file c", "Cannot open the file e"}},
        {"Delete", [](TSortList& l) { l.Delete(0); }, {"Cannot open the file c", "Cannot open the file d"}},
        {"Clear", [](TSortList& l) { l.Clear(); }, {}},
        {"SortInsert", [](TSortList& l) { l.SortInsert("Cannot open the file ", nullptr); },
         {"Cannot open the file ", "Cannot open the file a", "Cannot open the file c", "Cannot open the file d"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Change);
        TSortList list;
        Fill(list, {"Cannot open the file a", "Cannot open the file c", "Cannot open the file d"});
        ASSERT_TRUE(UseProbeKeys(list));
        row.Apply(list);
        EXPECT_FALSE(list.ProbeKeysReady());
        for (const bool probeKeys : {false, true}) {
            if (probeKeys) {
                ASSERT_TRUE(UseProbeKeys(list));
            }
            for (std::size_t i = 0; i < row.After.size(); ++i) {
                int index = -1;
                EXPECT_TRUE(list.SortFind(row.After[i], index)) << row.After[i];
                EXPECT_EQ(index, static_cast<int>(i));
            }
            int index = -1;
            EXPECT_FALSE(list.SortFind("Cannot open the file b2", index));
        }
    }
}

// A list filled out of order (as SetResStrings may) is searched without
// probe keys: their offsets are only sound in an ordered list.
TEST(SortListTest, UnorderedListKeepsSearchingTheItems)
{
    TSortList list;
    Fill(list, {"Cannot open the file b", "Cannot open the file a", "Cannot open the file c"});
    EXPECT_FALSE(UseProbeKeys(list));
    int index = -1;
    EXPECT_TRUE(list.SortFind("Cannot open the file c", index));
    EXPECT_EQ(index, 2);
}

TEST(SortListTest, SearchesAllocateNothing)
{
    TSortList list;
    std::vector<std::string> items;
    for (int i = 0; i < 500; ++i)
        items.push_back("Are you sure you want to delete item " + std::to_string(1000 + i) + "?");
    Fill(list, items);
    const std::string longKey(5000, 'x'); // longer than a search copies to the stack
    const std::string_view keys[] = {items[0], items[321], "Are you sure", longKey};
    const std::size_t before = rtltest::AllocationCount();
    // The searches that build the probe keys included.
    EXPECT_TRUE(UseProbeKeys(list));
    for (const std::string_view key : keys) {
        int index = -1;
        list.SortFind(key, index);
    }
    EXPECT_EQ(rtltest::AllocationCount(), before);
}

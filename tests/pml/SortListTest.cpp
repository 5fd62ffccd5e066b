/*
 * Checks TSortList as a list kept in ordinal order, where bytes compare as unsigned values and a
 * proper prefix sorts first. Lists are built already in order with Fill, and each slot's object
 * holds 100 plus its index, so a test can tell which item a search touched. SortFind is expected
 * to report a hit or miss together with the lower-bound position. The object result is checked on
 * hits, on an empty list and on misses. SortInsert is checked for keeping the order and replacing
 * the object of a string already present. Random texts are compared against std::lower_bound, and
 * searches must not allocate.
 */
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

// The reference order for the random test. lexicographical_compare puts a proper prefix first, and
// the lambda casts each char to unsigned char so that a byte such as 0xE9 sorts after 'z' instead
// of before it as a negative signed char.
bool UnsignedLess(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// Fills a list in the given (already ordered) order; slot i holds 100 + i.
void Fill(TSortList& list, const std::vector<std::string>& items)
{
    // AddObject appends without sorting, so callers must pass items in ordinal order. Every items
    // list in the find cases is written that way.
    for (std::size_t i = 0; i < items.size(); ++i)
        list.AddObject(items[i], rtl::IntToObject(100 + static_cast<int>(i)));
}

// Builds a string byte by byte, so it can hold high bytes and an embedded zero. A C string literal
// would end at that zero.
std::string Bytes(std::initializer_list<int> codes)
{
    std::string s;
    for (int c : codes)
        s.push_back(static_cast<char>(c));
    return s;
}

// One search case. position is the lower bound: the index of the key when found, otherwise the
// index where it would be inserted. For example, key "e" in b, d, f, h gives 2.
struct FindCase {
    const char* name;
    std::vector<std::string> items;
    std::string key;
    bool found;
    int position; // position mode result
};

// Ordinal rules traced: "ABC" sorts before "abc" because 'A' (0x41) is below 'a' (0x61). "Save"
// sorts before "Save as" as its prefix. A string ending in a zero byte sorts after the same string
// without it.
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
    // long common prefixes
    {"tie on head, later byte", {"abcdefgh1", "abcdefgh2", "abcdefgh3"}, "abcdefgh2", true, 1},
    {"tie on head, missing", {"abcdefgh1", "abcdefgh3"}, "abcdefgh2", false, 1},
    {"eight bytes vs nine", {"abcdefgh", "abcdefgh0"}, "abcdefgh", true, 0},
    {"zero byte vs end", {"abc", Bytes({'a', 'b', 'c', 0})}, Bytes({'a', 'b', 'c', 0}), true, 1},
    {"zero byte vs end, shorter sought", {Bytes({'a', 'b', 'c', 0})}, "abc", false, 0},
    {"long strings", {"Cannot open the file", "Cannot save the file"}, "Cannot print the file", false, 1},
};

} // namespace

TEST(SortListTest, FindInBothModes)
{
    // Each case gets a fresh list, so no case depends on another's items.
    for (const FindCase& c : kFindCases) {
        SCOPED_TRACE(c.name);
        TSortList list;
        Fill(list, c.items);

        // Starting at -1, a value no case expects, shows that SortFind really wrote the position.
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

// On a miss, object mode gives the slot of the last item the bisection
// compared: a neighbour of the string sought.
TEST(SortListTest, ObjectModeMissGivesTheLastComparedItemsSlot)
{
    // For the five items b, bc, c, d, e, the comments trace the compare order of the bisection. It
    // starts at c, the middle item, and the last item compared gives the slot: 100 for b, 101 for
    // bc, 103 for d, 104 for e.
    const struct {
        const char* Key;
        int Object;
    } cases[] = {
        {"a", 100},  // below all: c, then b
        {"bb", 101}, // c, b, then bc
        {"cc", 103}, // c, then d
        {"z", 104},  // c, d, e
    };
    TSortList list;
    Fill(list, {"b", "bc", "c", "d", "e"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Key);
        int object = 0;
        EXPECT_FALSE(list.SortFind(c.Key, object));
        EXPECT_EQ(object, c.Object);
    }
}

// Inserting "b" a second time must neither add an item nor move one. It replaces the object at
// index 1, so the count stays 3 and the object reads 4.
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
// prefixes tie often: the list must agree with an unsigned-byte lower bound.
TEST(SortListTest, AgreesWithLowerBoundOnRandomTexts)
{
    // A fixed seed makes every run insert and search the same texts.
    std::mt19937 random(12345);
    // The zero byte and 0x7F, 0x80 and 0xFF sit on both sides of the signed-char boundary. Any
    // comparison that treats bytes as signed would order these texts differently from the model.
    const std::string alphabet = Bytes({0, 'a', 'b', 0x7F, 0x80, 0xFF});
    auto randomText = [&] {
        // Lengths run from 0 to 12, so the empty string and many shared prefixes occur.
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
        // The model keeps each text once, in unsigned order, and skips a text already present.
        // This mirrors SortInsert, which replaces rather than duplicates.
        auto at = std::lower_bound(model.begin(), model.end(), s, less);
        if (at == model.end() || *at != s)
            model.insert(at, s);
    }
    ASSERT_EQ(list.Count(), static_cast<int>(model.size()));
    for (int i = 0; i < list.Count(); ++i)
        ASSERT_EQ(list.Strings(i), model[static_cast<std::size_t>(i)]) << "item " << i;

    // A second batch of fresh texts mixes hits and misses. Both must give the model's lower-bound
    // index.
    for (int n = 0; n < 2000; ++n) {
        const std::string s = randomText();
        const auto at = std::lower_bound(model.begin(), model.end(), s, less);
        int index = -1;
        const bool found = list.SortFind(s, index);
        EXPECT_EQ(found, at != model.end() && *at == s);
        EXPECT_EQ(index, at - model.begin());
    }
}

TEST(SortListTest, SearchesAllocateNothing)
{
    TSortList list;
    std::vector<std::string> items;
    for (int i = 0; i < 500; ++i)
        items.push_back("Are you sure you want to delete item " + std::to_string(1000 + i) + "?");
    Fill(list, items);
    // A key far longer than any item checks that a long miss also needs no copy.
    const std::string longKey(5000, 'x');
    // The keys cover a first item, an inner item, a prefix that misses and the long key. Each is
    // passed as a string_view, so any std::string built from one would show up as an allocation.
    const std::string_view keys[] = {items[0], items[321], "Are you sure", longKey};
    // The count is taken only after the list, the items and the keys exist, so only the searches
    // are measured.
    const std::size_t before = rtltest::AllocationCount();
    for (const std::string_view key : keys) {
        int index = -1;
        list.SortFind(key, index);
    }
    EXPECT_EQ(rtltest::AllocationCount(), before);
}

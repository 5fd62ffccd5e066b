// The hash index that string loads search, checked against the sorted list
// it stands beside and against a model of the table through every kind of
// edit.
#include "AllocationCounter.h"

#include <Pml/LookupIndex.h>
#include <Pml/Phrasemill.h>
#include <Pml/SortList.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

using Pml::TLookupIndex;
using Pml::TLookupTable;
using Pml::TPhrasemill;
using Pml::TSortList;

namespace {

std::string Bytes(std::initializer_list<int> codes)
{
    std::string s;
    for (int c : codes)
        s.push_back(static_cast<char>(c));
    return s;
}

// Texts with long shared prefixes (as UI strings have), zero and high
// bytes, lengths on both sides of the eight bytes a hash step takes.
class TRandomTexts {
public:
    explicit TRandomTexts(unsigned Seed) : FRandom(Seed) {}
    std::string operator()()
    {
        static const std::string stems[] = {"",
                                            "Cannot open the file ",
                                            "Cannot open the folder ",
                                            "Are you sure you want to ",
                                            Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0}),
                                            Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})};
        static const std::string alphabet = Bytes({0, 'a', 'b', 0x7F, 0x80, 0xFF});
        std::string s = stems[Pick(std::size(stems))];
        const std::size_t stem = s.size();
        s.resize(stem + Pick(18));
        for (std::size_t i = stem; i < s.size(); ++i)
            s[i] = alphabet[Pick(alphabet.size())];
        return s;
    }
    std::size_t Pick(std::size_t Count) { return std::uniform_int_distribution<std::size_t>(0, Count - 1)(FRandom); }

private:
    std::mt19937 FRandom;
};

bool UnsignedLess(const std::string& A, const std::string& B)
{
    return std::string_view(A) < std::string_view(B);
}

// What the index gives for Text: found, and the slot.
std::optional<int> IndexSlot(const TLookupIndex& Index, const std::string& Text)
{
    const TLookupTable* table = Index.Table();
    if (table == nullptr)
        return std::nullopt;
    const Pml::TLookupEntry* entry = table->Find(Text, TLookupTable::Hash(Text));
    if (entry == nullptr)
        return std::nullopt;
    return entry->Slot;
}

} // namespace

// On an ordered list the index answers what SortFind in object mode
// answers: whether the text is an original, and its slot.
TEST(LookupIndexTest, AnswersAsSortFindOnOrderedLists)
{
    TRandomTexts random(7);
    for (const std::size_t size : {0u, 1u, 2u, 7u, 8u, 100u, 1000u, 5000u}) {
        SCOPED_TRACE("size " + std::to_string(size));
        std::vector<std::string> originals;
        while (originals.size() < size) {
            const std::string s = random();
            const auto at = std::lower_bound(originals.begin(), originals.end(), s, UnsignedLess);
            if (at == originals.end() || *at != s)
                originals.insert(at, s);
        }
        TSortList list;
        rtl::TStringList translations;
        for (std::size_t i = 0; i < originals.size(); ++i) {
            // Slots in another order than the originals, as SetTranslation
            // hands them out.
            list.AddObject(originals[i], rtl::IntToObject(static_cast<int>((i * 7919) % originals.size())));
            translations.Add("translation " + std::to_string(i));
        }
        TLookupIndex index;
        index.Rebuild(list, translations);

        std::vector<std::string> keys = originals;
        for (int n = 0; n < 2000; ++n)
            keys.push_back(random());
        for (const std::string& key : keys) {
            int slot = 0;
            const bool found = list.SortFind(key, slot);
            const std::optional<int> indexed = IndexSlot(index, key);
            ASSERT_EQ(indexed.has_value(), found) << "key of " << key.size() << " bytes";
            if (found) {
                ASSERT_EQ(*indexed, slot);
            }
        }
        index.RetireReplaced();
    }
}

// Out of order the bisection may miss an original; the index never does.
// Of equal originals, which only such a list holds, the last counts.
TEST(LookupIndexTest, FindsEveryOriginalOfAListOutOfOrder)
{
    TSortList list;
    rtl::TStringList translations;
    const std::vector<std::string> originals = {"Zebra", "Apple", "Mango", "Apple", "Cherry", "Banana"};
    for (std::size_t i = 0; i < originals.size(); ++i) {
        list.AddObject(originals[i], rtl::IntToObject(static_cast<int>(i)));
        translations.Add("T" + std::to_string(i));
    }
    TLookupIndex index;
    index.Rebuild(list, translations);
    int slot = -1;
    EXPECT_FALSE(list.SortFind("Banana", slot)) << "the list is out of order enough to mislead the bisection";
    const std::map<std::string, int> expected = {
        {"Zebra", 0}, {"Apple", 3}, {"Mango", 2}, {"Cherry", 4}, {"Banana", 5}};
    for (const auto& [original, expectedSlot] : expected)
        EXPECT_EQ(IndexSlot(index, original), expectedSlot) << original;
    EXPECT_EQ(IndexSlot(index, "Kiwi"), std::nullopt);
    index.RetireReplaced();
}

// The translator's index follows every way its table changes: its own
// operations (in place), direct edits of either list (one change at a time
// or in an update), file-like bulk assignments. After each step every
// original the model knows is looked up through TranslateBuffer.
TEST(LookupIndexTest, FollowsEveryEditOfTheTable)
{
    TRandomTexts random(99);
    TPhrasemill translator(nullptr);
    std::vector<std::string> pool;
    for (int i = 0; i < 300; ++i)
        pool.push_back("Original text number " + std::to_string(i) + random());

    // The model: what TranslateBuffer must answer for each original.
    auto expected = [&](const std::string& Original) -> std::optional<std::string> {
        const rtl::TStrings& originals = *translator.ResStrings();
        for (int i = originals.Count() - 1; i >= 0; --i) {
            if (originals.Strings(i) != Original)
                continue;
            const auto k = rtl::ObjectToInt(originals.Objects(i));
            if (k < 0 || k >= translator.Translations()->Count() || translator.Translations()->Strings(k).empty())
                return std::nullopt;
            return translator.Translations()->Strings(static_cast<int>(k));
        }
        return std::nullopt;
    };
    auto check = [&](int Step, const char* Operation) {
        for (const std::string& original : pool) {
            if (original.find('\0') != std::string::npos)
                continue; // a buffer's text ends at its first zero byte
            std::vector<char> buffer(4096);
            std::copy(original.begin(), original.end(), buffer.begin());
            int len = static_cast<int>(original.size());
            const bool translated = translator.TranslateBuffer(buffer.data(), len, static_cast<int>(buffer.size()));
            const std::optional<std::string> want = expected(original);
            ASSERT_EQ(translated, want.has_value()) << "step " << Step << " (" << Operation << "): " << original;
            if (translated) {
                ASSERT_EQ(std::string(buffer.data(), static_cast<std::size_t>(len)), *want)
                    << "step " << Step << " (" << Operation << ")";
            }
        }
    };

    const struct {
        const char* Name;
        std::function<void()> Apply;
    } operations[] = {
        {"SetTranslation, new or existing",
         [&] { translator.SetTranslation(pool[random.Pick(pool.size())], "tr " + random()); }},
        {"SetTranslation to empty", [&] { translator.SetTranslation(pool[random.Pick(pool.size())], ""); }},
        {"RemoveTranslation", [&] { translator.RemoveTranslation(pool[random.Pick(pool.size())]); }},
        {"Translations.Put",
         [&] {
             if (translator.Translations()->Count() > 0)
                 translator.Translations()->Put(
                     static_cast<int>(random.Pick(static_cast<std::size_t>(translator.Translations()->Count()))),
                     "put " + random());
         }},
        {"ResStrings.SortInsert of a new original",
         [&] {
             const int k = translator.Translations()->Add("added " + random());
             static_cast<TSortList*>(translator.ResStrings())
                 ->SortInsert(pool[random.Pick(pool.size())], rtl::IntToObject(k));
         }},
        {"ResStrings.Delete",
         [&] {
             if (translator.ResStrings()->Count() > 0)
                 translator.ResStrings()->Delete(
                     static_cast<int>(random.Pick(static_cast<std::size_t>(translator.ResStrings()->Count()))));
         }},
        {"many SetTranslations in an update",
         [&] {
             translator.ResStrings()->BeginUpdate();
             for (int i = 0; i < 40; ++i)
                 translator.SetTranslation(pool[random.Pick(pool.size())], "batch " + std::to_string(i));
             translator.ResStrings()->EndUpdate();
         }},
        {"Assign both lists, the originals out of order",
         [&] {
             rtl::TStringList originals;
             rtl::TStringList translations;
             for (int i = 0; i < 50; ++i) {
                 originals.AddObject(pool[random.Pick(pool.size())], rtl::IntToObject(i));
                 translations.Add("assigned " + std::to_string(i));
             }
             translator.SetTranslations(&translations);
             translator.SetResStrings(&originals);
         }},
    };
    for (int step = 0; step < 600; ++step) {
        const auto& operation = operations[step % 37 == 36 ? 7 : random.Pick(7)];
        operation.Apply();
        check(step, operation.Name);
        if (HasFatalFailure())
            return;
    }
}

// A string load's lookup allocates nothing: no heap use on the path of any
// thread.
TEST(LookupIndexTest, LookupsAllocateNothing)
{
    TPhrasemill translator(nullptr);
    for (int i = 0; i < 1000; ++i)
        translator.SetTranslation("Original " + std::to_string(i), "Translation " + std::to_string(i));
    char buffer[64] = "Original 500";
    int len = 0;
    const std::size_t before = rtltest::AllocationCount();
    ASSERT_TRUE(translator.TranslateBuffer(buffer, len, sizeof buffer));
    std::strcpy(buffer, "Not an original");
    EXPECT_FALSE(translator.TranslateBuffer(buffer, len, sizeof buffer));
    EXPECT_EQ(rtltest::AllocationCount(), before);
}

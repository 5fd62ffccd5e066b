/*
 * Tests TPhrasemill, a translator that keeps sorted originals in ResStrings and their translations
 * in Translations. Each original's object is the index, or slot, of its translation. Constructing
 * a translator puts a node at the head of the global ResComponentList, and destroying it, or its
 * owning component, unlinks it. SetTranslation and RemoveTranslation edit both lists while keeping
 * the slots consistent. TranslateBuffer replaces a zero-terminated text in place, cut to the
 * buffer's capacity, and declines when the text is unknown, the translation is empty or a switch
 * is off. A construction that fails part way is checked for leaving no node and no owned
 * component.
 */
#include "AllocationCounter.h"

#include <Pml/Interception.h>
#include <Pml/Phrasemill.h>

#include <rtl/SysUtils.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using Pml::ResComponentList;
using Pml::TPhrasemill;

namespace {

// The originals with their slots, and the translations, as one picture.
struct Table {
    // Each original paired with its slot, in the order ResStrings holds them.
    std::vector<std::pair<std::string, int>> originals;
    std::vector<std::string> translations;
    // The defaulted comparison lets EXPECT_EQ compare whole tables, and the operator<< below
    // prints both sides on a mismatch.
    bool operator==(const Table&) const = default;
};

// Reads the lists only through the accessors, turning each object back into an int slot.
Table TableOf(const TPhrasemill& translator)
{
    Table table;
    for (int i = 0; i < translator.ResStrings()->Count(); ++i)
        table.originals.emplace_back(translator.ResStrings()->Strings(i),
                                     static_cast<int>(rtl::ObjectToInt(translator.ResStrings()->Objects(i))));
    for (int i = 0; i < translator.Translations()->Count(); ++i)
        table.translations.push_back(translator.Translations()->Strings(i));
    return table;
}

// Prints, for example, "[A->1][B->0] / [b1] [a1]": the originals with their slots, then the
// translations.
std::ostream& operator<<(std::ostream& out, const Table& table)
{
    for (const auto& [original, slot] : table.originals)
        out << '[' << original << "->" << slot << ']';
    out << " /";
    for (const auto& translation : table.translations)
        out << " [" << translation << ']';
    return out;
}

// Runs TranslateBuffer on Text in a buffer of Capacity bytes.
struct BufferResult {
    bool translated;
    std::string text;
    int len;
};
BufferResult Translate(TPhrasemill& translator, const std::string& text, int capacity = 64)
{
    // The vector is never smaller than the text plus its zero byte. Even a capacity of 0 or 1
    // leaves room for "Cancel" (7 bytes), while only capacity bytes are offered to
    // TranslateBuffer. The '#' fill shows any byte written past the new text.
    std::vector<char> buffer(static_cast<std::size_t>(std::max<int>(capacity, static_cast<int>(text.size()) + 1)), '#');
    std::memcpy(buffer.data(), text.c_str(), text.size() + 1);
    int len = static_cast<int>(text.size());
    const bool translated = translator.TranslateBuffer(buffer.data(), len, capacity);
    // The result text is read as a C string, so it ends at the first zero byte that
    // TranslateBuffer leaves.
    return {translated, std::string(buffer.data()), len};
}

} // namespace

TEST(TranslatorTest, NewTranslatorIsOnEmptyAndHeadsTheList)
{
    TPhrasemill translator(nullptr);
    // A new translator starts switched on, with locale 0, empty lists and no file name.
    EXPECT_TRUE(translator.Translate());
    EXPECT_EQ(translator.Locale(), 0);
    EXPECT_EQ(translator.ResStrings()->Count(), 0);
    EXPECT_EQ(translator.Translations()->Count(), 0);
    EXPECT_TRUE(translator.FileName().empty());
    ASSERT_NE(ResComponentList, nullptr);
    EXPECT_EQ(ResComponentList->Translator, &translator);
}

TEST(TranslatorTest, TranslatorsLinkNewestFirstAndUnlinkInAnyOrder)
{
    auto first = std::make_unique<TPhrasemill>(nullptr);
    auto second = std::make_unique<TPhrasemill>(nullptr);
    // The later translator heads the list, and the earlier one follows it.
    ASSERT_EQ(ResComponentList->Translator, second.get());
    ASSERT_NE(ResComponentList->Next, nullptr);
    EXPECT_EQ(ResComponentList->Next->Translator, first.get());
    EXPECT_EQ(ResComponentList->Next->Next, nullptr);

    // Unlinking the tail leaves the head in place, with nothing after it.
    first.reset();
    ASSERT_EQ(ResComponentList->Translator, second.get());
    EXPECT_EQ(ResComponentList->Next, nullptr);

    second.reset();
    EXPECT_EQ(ResComponentList, nullptr);

    // Three translators, the middle one goes first.
    TPhrasemill a(nullptr);
    auto b = std::make_unique<TPhrasemill>(nullptr);
    TPhrasemill c(nullptr);
    // Removing the middle node relinks c straight to a.
    b.reset();
    EXPECT_EQ(ResComponentList->Translator, &c);
    EXPECT_EQ(ResComponentList->Next->Translator, &a);
    EXPECT_EQ(ResComponentList->Next->Next, nullptr);
}

TEST(TranslatorTest, TranslatorOwnedByComponentIsFreedWithIt)
{
    {
        rtl::TComponent form(nullptr);
        // The raw new is never deleted here. The form's destruction at the closing brace must free
        // the translator and empty the list.
        new TPhrasemill(&form);
        ASSERT_NE(ResComponentList, nullptr);
    }
    EXPECT_EQ(ResComponentList, nullptr);
}

TEST(TranslatorTest, SetTranslationAppendsOnceAndReplacesInPlace)
{
    TPhrasemill t(nullptr);
    t.SetTranslation("B", "b1");
    t.SetTranslation("A", "a1");
    t.SetTranslation("C", "c1");
    // Each new original gets the next free slot: B 0, A 1, C 2. ResStrings still sorts them A, B,
    // C.
    EXPECT_EQ(TableOf(t), (Table{{{"A", 1}, {"B", 0}, {"C", 2}}, {"b1", "a1", "c1"}}));

    t.SetTranslation("A", "a2");
    t.SetTranslation("B", "");
    // Existing originals keep their slots, and the translation is overwritten in place. An empty
    // translation is stored, not removed.
    EXPECT_EQ(TableOf(t), (Table{{{"A", 1}, {"B", 0}, {"C", 2}}, {"", "a2", "c1"}}));
}

TEST(TranslatorTest, RemoveTranslationCompactsTranslations)
{
    TPhrasemill t(nullptr);
    t.SetTranslation("B", "b");
    t.SetTranslation("A", "a");
    t.SetTranslation("C", "c");
    // An unreferenced translation item goes too.
    t.Translations()->Add("orphan");

    // B's slot 0 goes, along with the unreferenced "orphan" at slot 3. The slots above shift down:
    // A from 1 to 0, and C from 2 to 1.
    EXPECT_TRUE(t.RemoveTranslation("B"));
    EXPECT_EQ(TableOf(t), (Table{{{"A", 0}, {"C", 1}}, {"a", "c"}}));

    const Table before = TableOf(t);
    // An unknown original returns false and leaves both lists as they were.
    EXPECT_FALSE(t.RemoveTranslation("missing"));
    EXPECT_EQ(TableOf(t), before);
}

TEST(TranslatorTest, SettersCopyListsAsTheyStand)
{
    rtl::TStringList originals;
    // Slot 5 has no translation behind it, and the setters copy it unchanged, unsorted.
    originals.AddObject("Zebra", rtl::IntToObject(0)); // not sorted, not checked
    originals.AddObject("Apple", rtl::IntToObject(5));
    rtl::TStringList translations;
    translations.Add("Z");

    TPhrasemill t(nullptr);
    t.SetResStrings(&originals);
    t.SetTranslations(&translations);
    EXPECT_EQ(TableOf(t), (Table{{{"Zebra", 0}, {"Apple", 5}}, {"Z"}}));
    // The lists are the translator's own copies.
    originals.Clear();
    EXPECT_EQ(t.ResStrings()->Count(), 2);
}

TEST(TranslatorTest, TranslateBuffer)
{
    TPhrasemill t(nullptr);
    t.SetTranslation("Cancel", "Abbrechen");
    // Close has an empty translation, which TranslateBuffer declines, so the original stays.
    t.SetTranslation("Close", "");
    t.SetTranslation("Save", "Sp");
    t.SetTranslation("Line", "Zeile 1\r\nZeile 2");

    struct Case {
        const char* name;
        std::string text;
        int capacity;
        BufferResult expected;
    };
    // A translation that does not fit is cut to capacity - 1 bytes plus its zero. For example,
    // capacity 9 keeps the 8 bytes "Abbreche". Capacity 1 still counts as translated but leaves
    // "", while capacity 0 declines and leaves the buffer as it was.
    const Case cases[] = {
        {"longer translation", "Cancel", 64, {true, "Abbrechen", 9}},
        {"shorter translation", "Save", 64, {true, "Sp", 2}},
        {"control characters", "Line", 64, {true, "Zeile 1\r\nZeile 2", 16}},
        {"empty translation declines", "Close", 64, {false, "Close", 5}},
        {"unknown original", "Open", 64, {false, "Open", 4}},
        {"case matters", "cancel", 64, {false, "cancel", 6}},
        // translations that do not fit are cut to capacity - 1 bytes
        {"exact fit", "Cancel", 10, {true, "Abbrechen", 9}},
        {"cut by one", "Cancel", 9, {true, "Abbreche", 8}},
        {"cut to one byte", "Cancel", 2, {true, "A", 1}},
        {"room for the zero byte only", "Cancel", 1, {true, "", 0}},
        {"no room at all", "Cancel", 0, {false, "Cancel", 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BufferResult r = Translate(t, c.text, c.capacity);
        EXPECT_EQ(r.translated, c.expected.translated);
        EXPECT_EQ(r.text, c.expected.text);
        EXPECT_EQ(r.len, c.expected.len);
    }
}

TEST(TranslatorTest, TranslateBufferReadsUpToTheFirstZeroByteAndWritesNoFurther)
{
    TPhrasemill t(nullptr);
    t.SetTranslation("Save", "Speichern");
    char buffer[32];
    std::memset(buffer, '#', sizeof buffer);
    // The zero byte after "Save" ends the text, so "junk" is never compared.
    std::memcpy(buffer, "Save\0junk", 10);
    int len = 99; // the incoming length is not used
    // A capacity of 12 allows 11 text bytes, and "Speichern" (9) fits whole.
    ASSERT_TRUE(t.TranslateBuffer(buffer, len, 12));
    EXPECT_EQ(len, 9);
    EXPECT_STREQ(buffer, "Speichern");
    EXPECT_EQ(buffer[12], '#'); // nothing written past the capacity
}

TEST(TranslatorTest, TranslateBufferDeclinesWhileSwitchedOff)
{
    TPhrasemill t(nullptr);
    t.SetTranslation("Save", "Speichern");

    // InternalTranslate is this translator's own switch.
    t.InternalTranslate(false);
    EXPECT_FALSE(Translate(t, "Save").translated);
    t.InternalTranslate(true);

    // GlobalTranslation is a switch shared by every translator. It is set back right after the
    // call, so the later checks and tests run with it on.
    Pml::GlobalTranslation = false;
    const BufferResult r = Translate(t, "Save");
    Pml::GlobalTranslation = true;
    EXPECT_FALSE(r.translated);
    EXPECT_EQ(r.text, "Save");

    EXPECT_TRUE(Translate(t, "Save").translated);
}

// Edits of such a table fail with a list error; a lookup, which string
// loads make on any thread, never throws: the original is not translated.
TEST(TranslatorTest, SlotOutsideTranslationsIsAListError)
{
    TPhrasemill t(nullptr);
    rtl::TStringList originals;
    originals.AddObject("Save", rtl::IntToObject(3));
    // The lone original's slot 3 points past the empty translation list.
    t.SetResStrings(&originals);

    // The lookup declines quietly, while the edit throws.
    EXPECT_FALSE(Translate(t, "Save").translated);
    EXPECT_THROW(t.SetTranslation("Save", "x"), rtl::EListError);

    // Removing another original compacts the broken one's slot too.
    originals.Clear();
    // B's removal must lower every slot above its slot 0, and A's slot 3 is still out of range.
    originals.AddObject("A", rtl::IntToObject(3));
    originals.AddObject("B", rtl::IntToObject(0));
    rtl::TStringList translations;
    translations.Add("b");
    t.SetResStrings(&originals);
    t.SetTranslations(&translations);
    EXPECT_THROW(t.RemoveTranslation("B"), rtl::EListError);
}

// Construction that fails on the way (out of memory here) leaves nothing
// behind: no node in the list of translators, no component in the owner.
// The leak check of the sanitizer build sees to the lists.
TEST(TranslatorTest, ConstructionThatFailsLeavesNoTrace)
{
    rtl::TComponent owner(nullptr);
    // n rises from 0, and each pass makes allocation n fail, until the first pass where
    // construction gets through.
    for (std::size_t n = 0;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " fails");
        rtltest::FailAllocationAfter(n);
        TPhrasemill* translator = nullptr;
        try {
            translator = new TPhrasemill(&owner);
        } catch (const std::bad_alloc&) {
            // Every failed attempt must leave the global list empty and the owner without
            // components.
            EXPECT_EQ(ResComponentList, nullptr);
            EXPECT_EQ(owner.ComponentCount(), 0);
            continue;
        }
        rtltest::FailAllocationAfter(std::size_t(-2)); // disarmed
        EXPECT_EQ(ResComponentList->Translator, translator);
        EXPECT_EQ(owner.ComponentCount(), 1);
        delete translator;
        // The first success coming only after n > 2 means the earlier passes each made some
        // allocation of the constructor fail.
        EXPECT_GT(n, 2u) << "construction allocates its members";
        break;
    }
}

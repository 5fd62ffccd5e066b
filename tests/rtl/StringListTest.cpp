/*
 * Tests rtl::TStringList and the code of its TStrings base. Each item's text is a counted record
 * of a length, the bytes and a zero byte, aligned to four bytes; short texts live inside the item
 * and longer ones in blocks of the list's own. The tests check byte-exact texts with NUL and high
 * bytes, edits that take their text from the list itself, gaps copied away in list order, shared
 * texts kept in place until retired, errors that leave the list unchanged, OnChange counts around
 * BeginUpdate and EndUpdate, and Assign between lists and a vector-backed TStrings.
 */
#include <rtl/Component.h>
#include <rtl/Reclamation.h>
#include <rtl/StringList.h>
#include <rtl/SysUtils.h>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_literals;

// A TStrings that is not a TStringList, to reach the base class's own code.
class TVectorStrings : public rtl::TStrings {
public:
    int Count() const override { return static_cast<int>(FItems.size()); }
    // vector::at throws std::out_of_range on a bad index, unlike TStringList's EListError.
    void Put(int Index, std::string_view S) override { FItems.at(static_cast<std::size_t>(Index)).first = S; }
    void PutObject(int Index, rtl::TObject* AObject) override
    {
        FItems.at(static_cast<std::size_t>(Index)).second = AObject;
    }
    void InsertObject(int Index, std::string_view S, rtl::TObject* AObject) override
    {
        // Of the changing members, only InsertObject reports a change.
        FItems.insert(FItems.begin() + Index, {std::string(S), AObject});
        Changed();
    }
    void Delete(int Index) override { FItems.erase(FItems.begin() + Index); }
    void Clear() override { FItems.clear(); }

protected:
    std::string Get(int Index) const override { return FItems.at(static_cast<std::size_t>(Index)).first; }
    rtl::TObject* GetObject(int Index) const override { return FItems.at(static_cast<std::size_t>(Index)).second; }

private:
    std::vector<std::pair<std::string, rtl::TObject*>> FItems;
};

// Copies each item through Strings, so whole lists compare as one vector.
std::vector<std::string> Lines(const rtl::TStrings& List)
{
    std::vector<std::string> lines;
    for (int i = 0; i < List.Count(); ++i)
        lines.push_back(List.Strings(i));
    return lines;
}

// Strings on both sides of the eight bytes an item holds itself, several
// sharing their first eight bytes, with NUL and high bytes.
const std::string BoundaryStrings[] = {
    ""s,
    "a"s,
    "a\0"s,
    "abcdefg"s,
    "abcdefgh"s,
    "abcdefgh\0"s,
    "abcdefghi"s,
    "abcdefghij"s,
    "\0\0\0\0\0\0\0\0\0"s,
    "\x80\xff\x01\0"s,
    "\xe4\xf6\xfc\xc4\xd6\xdc\xdf\xe9\xe8"s,
    std::string(300, 'x'),
};

TEST(StringList, RecordsHoldLengthBytesAndAZeroByte)
{
    rtl::TStringList list;
    for (const auto& s : BoundaryStrings)
        list.Add(s);
    for (int i = 0; i < list.Count(); ++i) {
        const std::string& s = BoundaryStrings[i];
        SCOPED_TRACE("row " + std::to_string(i) + ", length " + std::to_string(s.size()));
        const rtl::TCountedText& record = list.TextRecord(i);
        // Length counts every byte, NULs included, and Text[Length] is the zero byte after them.
        EXPECT_EQ(record.Length, s.size());
        EXPECT_EQ(record.Text[s.size()], '\0');
        EXPECT_EQ(record.View(), s);
        EXPECT_EQ(list.StringView(i), s);
        EXPECT_EQ(list.Strings(i), s);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&record) % 4, 0u) << "records are aligned to four bytes";
    }
}

TEST(StringList, IndexOfComparesAllBytes)
{
    rtl::TStringList list;
    for (const auto& s : BoundaryStrings)
        list.Add(s);
    for (int i = 0; i < list.Count(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(list.IndexOf(BoundaryStrings[i]), i);
    }
    // Each differs from a stored text only past eight bytes, by a NUL, by case or by one byte of
    // length.
    const std::string absent[] = {"b"s, "abcdefgh\0\0"s, "abcdefghk"s, "\0"s, std::string(301, 'x'), "A"s};
    for (const auto& s : absent) {
        SCOPED_TRACE("absent: " + s);
        EXPECT_EQ(list.IndexOf(s), -1);
    }
    list.Add("a");
    // The "a" at index 1 is found, not the one just added at 12.
    EXPECT_EQ(list.IndexOf("a"), 1) << "the first equal item counts";
    list.Insert(0, std::string_view());
    // A view with no data and size zero counts as the empty text, so the new item 0 matches before
    // the old "" at 1.
    EXPECT_EQ(list.IndexOf(std::string_view()), 0) << "a view without data is the empty string";
}

TEST(StringList, EditingKeepsStringsAndObjects)
{
    rtl::TStringList list;
    list.AddObject("one", rtl::IntToObject(1));
    list.AddObject("three, a heap string", rtl::IntToObject(3));
    list.InsertObject(1, "two", rtl::IntToObject(2));
    list.Insert(3, "four");
    list.Insert(0, "zero");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"zero", "one", "two", "three, a heap string", "four"}));

    list.Put(1, "one, now a heap string");
    list.Put(3, "three");
    // Put replaces only the text.
    EXPECT_EQ(rtl::ObjectToInt(list.Objects(1)), 1) << "Put keeps the object";
    EXPECT_EQ(rtl::ObjectToInt(list.Objects(3)), 3);
    list.PutObject(4, rtl::IntToObject(4));
    EXPECT_EQ(rtl::ObjectToInt(list.ObjectAt(4)), 4);

    list.Delete(0);
    // After Delete(0) the list is one, two, three, four, so Delete(3) removes "four".
    list.Delete(3);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"one, now a heap string", "two", "three"}));
    // Objects move with their texts: "three" is now at 2 and still holds 3.
    EXPECT_EQ(rtl::ObjectToInt(list.Objects(2)), 3);

    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    list.Add("again");
    EXPECT_EQ(Lines(list), std::vector<std::string>{"again"});
}

// Inline texts live inside the items, so a view of one moves when the list
// grows or shifts: every change must copy the text before it moves items.
TEST(StringList, ChangesTakingTheirTextFromTheListItself)
{
    rtl::TStringList list;
    list.Add("inline");
    list.Add("a longer heap text");
    for (int i = 0; i < 40; ++i) {
        // The argument is a view into the list itself, so the list must copy it before growing
        // moves inline texts.
        list.Add(list.StringView(0));
        list.Insert(0, list.StringView(list.Count() - 1));
    }
    list.Put(1, list.StringView(1));
    list.Put(2, list.StringView(3));
    for (int i = 0; i < list.Count(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_TRUE(list.StringView(i) == "inline" || list.StringView(i) == "a longer heap text");
    }
    // Two items plus two per round of 40.
    EXPECT_EQ(list.Count(), 82);
}

// Longer texts sit in blocks of the list's own. Adding items never moves
// them, so a view of one stays valid while the list grows.
TEST(StringList, AddingItemsMovesNoText)
{
    rtl::TStringList list;
    list.Add("a text that lives in a block of the list");
    const std::string_view view = list.StringView(0);
    for (int i = 0; i < 5000; ++i)
        list.Add("another text that fills block after block " + std::to_string(i));
    // Adding 5000 block texts left the first one's bytes where they were.
    EXPECT_EQ(list.StringView(0).data(), view.data());
    EXPECT_EQ(view, "a text that lives in a block of the list");
}

// Random insertions, replacements and deletions of texts on both sides of
// the inline boundary, checked against a plain vector after every step:
// deletions and replacements leave gaps that are copied away again and
// again on the way.
TEST(StringList, EditsKeepTheTextsWhileGapsAreCopiedAway)
{
    // A fixed seed makes every run do the same edits.
    std::mt19937 random(77);
    auto randomText = [&] {
        // Lengths 0 to 70 fall on both sides of the inline limit.
        std::string s(std::uniform_int_distribution<std::size_t>(0, 70)(random), ' ');
        for (char& ch : s)
            ch = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
        return s;
    };
    rtl::TStringList list;
    std::vector<std::string> model;
    for (int step = 0; step < 6000; ++step) {
        const int operation = std::uniform_int_distribution<int>(0, 9)(random);
        const auto at = [&](std::size_t extra) {
            // With extra 1 the index may equal the size, an append for Insert; with 0 it picks an
            // existing item.
            return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, model.size() - 1 + extra)(random));
        };
        // For the first 2000 steps 6 of 10 operations insert, 1 replaces and 3 delete, so the list
        // grows; afterwards 4 insert, 3 replace and 3 delete.
        if (model.empty() || operation < 4 || (step < 2000 && operation < 6)) {
            const int index = at(1);
            const std::string s = randomText();
            list.Insert(index, s);
            model.insert(model.begin() + index, s);
        } else if (operation < 7) {
            const int index = at(0);
            const std::string s = randomText();
            list.Put(index, s);
            model[static_cast<std::size_t>(index)] = s;
        } else {
            const int index = at(0);
            list.Delete(index);
            model.erase(model.begin() + index);
        }
        ASSERT_EQ(list.Count(), static_cast<int>(model.size())) << "step " << step;
        // Full comparisons run every 97 steps and at each of the last hundred, which keeps the
        // test quick.
        if (step % 97 == 0 || step > 5900) {
            for (int i = 0; i < list.Count(); ++i)
                ASSERT_EQ(list.StringView(i), model[static_cast<std::size_t>(i)]) << "step " << step << ", item " << i;
        }
    }
}

// Once gaps outweigh the texts in use (and are not tiny), the texts are
// copied together in list order: each record right after the one before.
TEST(StringList, CopyingGapsAwayLaysTextsOutInListOrder)
{
    rtl::TStringList list;
    // Inserting at 0 leaves texts 1299 down to 1000 in list order.
    for (int i = 0; i < 300; ++i)
        list.Insert(0, "text number " + std::to_string(1000 + i) + ", long enough for a block");
    list.Insert(50, "short");
    for (int i = 0; i < 200; ++i)
        list.Delete(list.Count() - 1);
    // 300 + 1 items minus 200 from the end: 1299 to 1250 at 0–49, "short" at 50, 1249 to 1200 at
    // 51–100.
    ASSERT_EQ(list.Count(), 101);
    const char* previous = nullptr;
    std::size_t previousSize = 0;
    for (int i = 0; i < list.Count(); ++i) {
        if (i == 50)
            EXPECT_EQ(list.StringView(i), "short");
        else
            EXPECT_EQ(list.StringView(i),
                      "text number " + std::to_string(1299 - i + (i > 50 ? 1 : 0)) + ", long enough for a block");
        const auto* record = reinterpret_cast<const char*>(&list.TextRecord(i));
        if (previous != nullptr) {
            EXPECT_EQ(record, previous + previousSize) << "item " << i;
        }
        previous = record;
        // length, text, zero byte, padded to four bytes
        previousSize = (4 + list.TextRecord(i).Length + 1 + 3) / 4 * 4;
    }
    // After the copy, gaps no longer outweigh the texts in use.
    EXPECT_LE(list.GapBytes(), list.TextBytes());
}

// A list that shares its texts with lock-free readers keeps every record it
// ever handed out where it was, unchanged, until its owner retires them.
TEST(StringList, SharedTextsStayPutUntilRetired)
{
    rtl::TStringList list;
    // In shared mode, replaced and deleted records stay in place instead of being copied together.
    list.ShareTexts();
    std::vector<const rtl::TCountedText*> records;
    std::vector<std::string> texts;
    for (int i = 0; i < 400; ++i) {
        texts.push_back("shared text " + std::to_string(i) + " that readers may hold");
        list.Add(texts.back());
        records.push_back(&list.TextRecord(i));
    }
    // Enough replacing and deleting that a list of its own would have
    // copied its texts together several times.
    for (int i = 0; i < 300; ++i)
        list.Put(i % 100, "replacement " + std::to_string(i));
    for (int i = 0; i < 200; ++i)
        list.Delete(list.Count() - 1);
    // Gaps outweigh texts here, unlike a list of its own, yet nothing was copied together.
    EXPECT_GT(list.GapBytes(), list.TextBytes());
    for (std::size_t i = 0; i < records.size(); ++i)
        ASSERT_EQ(records[i]->View(), texts[i]) << "record " << i << " moved or changed";

    const std::size_t retiredBefore = rtl::RetiredMemoryCount();
    // CompactTexts copies live texts together on request; the old blocks are released but still
    // readable until retired.
    list.CompactTexts();
    EXPECT_EQ(list.GapBytes(), 0u);
    // Item 0 was last replaced when i was 200.
    EXPECT_EQ(list.StringView(0), "replacement 200");
    for (std::size_t i = 0; i < records.size(); ++i)
        ASSERT_EQ(records[i]->View(), texts[i]) << "released, not yet retired: record " << i;
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(records[399]->View(), texts[399]) << "Clear releases blocks too";

    // Retiring hands the blocks over; with no read section open they are
    // freed at once.
    list.RetireReleasedTexts();
    // No read section is open, so the retired blocks are freed at once and the count returns to
    // its start.
    EXPECT_EQ(rtl::RetiredMemoryCount(), retiredBefore);
}

TEST(StringList, IndexErrorsNameTheIndex)
{
    const struct {
        std::string Operation;
        int Index;
        std::function<void(rtl::TStringList&, int)> Call;
    } cases[] = {
        {"Strings", -1, [](rtl::TStringList& l, int i) { l.Strings(i); }},
        {"Strings", 2, [](rtl::TStringList& l, int i) { l.Strings(i); }},
        {"Objects", 2, [](rtl::TStringList& l, int i) { l.Objects(i); }},
        {"StringView", -5, [](rtl::TStringList& l, int i) { l.StringView(i); }},
        {"ObjectAt", 3, [](rtl::TStringList& l, int i) { l.ObjectAt(i); }},
        {"Put", 2, [](rtl::TStringList& l, int i) { l.Put(i, "x"); }},
        {"PutObject", -1, [](rtl::TStringList& l, int i) { l.PutObject(i, nullptr); }},
        {"Delete", 2, [](rtl::TStringList& l, int i) { l.Delete(i); }},
        {"Insert", 3, [](rtl::TStringList& l, int i) { l.Insert(i, "x"); }},
        {"Insert", -1, [](rtl::TStringList& l, int i) { l.Insert(i, "x"); }},
        {"InsertObject", 2147483647, [](rtl::TStringList& l, int i) { l.InsertObject(i, "x", nullptr); }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Operation + "(" + std::to_string(row.Index) + ")");
        rtl::TStringList list;
        list.Add("first");
        list.Add("second, on the heap");
        int changes = 0;
        list.OnChange = [&](rtl::TObject*) { ++changes; };
        try {
            row.Call(list, row.Index);
            // Reached only if the call did not throw.
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EListError& e) {
            EXPECT_EQ(e.Message(), "List index out of bounds (" + std::to_string(row.Index) + ")");
        }
        EXPECT_EQ(Lines(list), (std::vector<std::string>{"first", "second, on the heap"}));
        // A refused call changes no item and fires no OnChange.
        EXPECT_EQ(changes, 0);
    }
}

TEST(StringList, RejectsStringsOfFourGibibytes)
{
    // A 32-bit program has no string that long.
    if (sizeof(std::size_t) < 8)
        GTEST_SKIP() << "size_t has 32 bits";
    // Only the length is looked at before the refusal, so the view may
    // claim more bytes than exist.
    const char bytes[16] = {};
    // 2^32 bytes, the 4294967296 the message reports; the view covers far more memory than bytes
    // holds, so nothing may read it.
    const std::string_view tooLong(bytes, std::size_t{0xffffffff} + 1);
    rtl::TStringList list;
    list.Add("kept");
    try {
        list.Insert(0, tooLong);
        ADD_FAILURE() << "no exception";
    } catch (const rtl::EListError& e) {
        EXPECT_EQ(e.Message(), "String too long for a list item (4294967296 bytes)");
    }
    // Put refuses the length as Insert does, and "kept" stays.
    EXPECT_THROW(list.Put(0, tooLong), rtl::EListError);
    EXPECT_EQ(Lines(list), std::vector<std::string>{"kept"});
}

TEST(StringList, OnChangeOncePerChangeOutsideUpdates)
{
    const struct {
        std::string Operation;
        std::function<void(rtl::TStringList&)> Call;
        int Expected;
    } cases[] = {
        {"Add", [](rtl::TStringList& l) { l.Add("x"); }, 1},
        {"Insert", [](rtl::TStringList& l) { l.Insert(0, "x"); }, 1},
        {"Put", [](rtl::TStringList& l) { l.Put(0, "x"); }, 1},
        {"PutObject", [](rtl::TStringList& l) { l.PutObject(0, nullptr); }, 1},
        {"Delete", [](rtl::TStringList& l) { l.Delete(1); }, 1},
        {"Clear", [](rtl::TStringList& l) { l.Clear(); }, 1},
        {"Clear of an emptied list",
         [](rtl::TStringList& l) {
             l.Clear();
             // Clearing an empty list fires nothing, so two Clears count once.
             l.Clear();
         },
         1},
        {"SetText", [](rtl::TStringList& l) { l.SetText("a\nb\nc\n"); }, 1},
        {"Assign",
         [](rtl::TStringList& l) {
             rtl::TStringList other;
             other.Add("p");
             other.Add("q");
             l.Assign(other);
         },
         1},
        {"three Adds in an update",
         [](rtl::TStringList& l) {
             l.BeginUpdate();
             l.Add("x");
             l.Add("y");
             l.Add("z");
             l.EndUpdate();
         },
         1},
        {"nested updates",
         [](rtl::TStringList& l) {
             l.BeginUpdate();
             l.BeginUpdate();
             l.Add("x");
             l.EndUpdate();
             l.Add("y");
             l.EndUpdate();
         },
         1},
        // The outermost EndUpdate reports a change even when nothing changed.
        {"empty update",
         [](rtl::TStringList& l) {
             l.BeginUpdate();
             // The outermost EndUpdate fires OnChange even when nothing changed.
             l.EndUpdate();
         },
         1},
        {"EndUpdate without BeginUpdate", [](rtl::TStringList& l) { l.EndUpdate(); }, 0},
        {"IndexOf and reads",
         [](rtl::TStringList& l) {
             l.IndexOf("a");
             l.Strings(0);
             l.Text();
         },
         0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Operation);
        rtl::TStringList list;
        list.Add("a");
        list.Add("b");
        int changes = 0;
        list.OnChange = [&](rtl::TObject* Sender) {
            EXPECT_EQ(Sender, &list);
            // The handler runs only once the outermost EndUpdate has brought UpdateCount back to
            // 0.
            EXPECT_EQ(list.UpdateCount(), 0);
            ++changes;
        };
        row.Call(list);
        EXPECT_EQ(changes, row.Expected);
        // An unmatched EndUpdate leaves UpdateCount at 0, not below.
        EXPECT_EQ(list.UpdateCount(), 0);
    }
}

TEST(StringList, AssignCopiesStringsAndObjects)
{
    rtl::TStringList source;
    for (int i = 0; i < static_cast<int>(std::size(BoundaryStrings)); ++i)
        source.AddObject(BoundaryStrings[i], rtl::IntToObject(100 + i));

    rtl::TStringList list;
    list.Add("replaced");
    list.Assign(source);
    TVectorStrings vector;
    vector.Add("replaced");
    // TVectorStrings runs the base class's Assign, and fromVector assigns from a TStrings that is
    // no TStringList.
    vector.Assign(source);
    rtl::TStringList fromVector;
    fromVector.Assign(vector);

    for (const rtl::TStrings* copy :
         {static_cast<const rtl::TStrings*>(&list), static_cast<const rtl::TStrings*>(&vector),
          static_cast<const rtl::TStrings*>(&fromVector)}) {
        SCOPED_TRACE(copy->ClassName() + (copy == &fromVector ? " from TVectorStrings" : ""));
        ASSERT_EQ(copy->Count(), source.Count());
        for (int i = 0; i < source.Count(); ++i) {
            SCOPED_TRACE("row " + std::to_string(i));
            EXPECT_EQ(copy->Strings(i), BoundaryStrings[i]);
            EXPECT_EQ(rtl::ObjectToInt(copy->Objects(i)), 100 + i);
        }
    }
    // The base class's IndexOf also compares every byte: index 5, not "abcdefgh" at 4.
    EXPECT_EQ(vector.IndexOf("abcdefgh\0"s), 5);
    EXPECT_EQ(vector.IndexOf("absent"), -1);
}

TEST(StringList, AssignToItselfKeepsTheItems)
{
    rtl::TStringList list;
    list.Add("one");
    list.Add("two, on the heap");
    // Assigning a list to itself keeps its items and objects.
    list.Assign(list);
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"one", "two, on the heap"}));
}

TEST(StringList, AssignFromIncompatibleSources)
{
    rtl::TComponent component(nullptr);
    const struct {
        std::string Source;
        const rtl::TPersistent* Object;
        std::string Message;
    } cases[] = {
        {"null", nullptr, "Cannot assign a nil to a TStringList"},
        {"component", &component, "Cannot assign a TComponent to a TStringList"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Source);
        rtl::TStringList list;
        list.Add("kept");
        try {
            list.Assign(row.Object);
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EConvertError& e) {
            // The message names the source class, or "nil" for null, and the list keeps its items.
            EXPECT_EQ(e.Message(), row.Message);
        }
        EXPECT_EQ(Lines(list), std::vector<std::string>{"kept"});
    }
}

} // namespace

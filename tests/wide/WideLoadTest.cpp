// LoadStringW through the translators: the text is converted to the
// process's ANSI code page, looked up, and the translation converted back.
// Each test expects what the code page the program runs in can hold: every
// character with UTF-8, the rest of the world's scripts not otherwise.
#include "AllocationCounter.h"
#include "SystemLoadString.h"
#include "wide_ids.h"

#include <Pml/Interception.h>
#include <Pml/Phrasemill.h>

#include <rtl/Library.h>
#include <rtl/Modules.h>
#include <rtl/WinApi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using Pml::TPhrasemill;

namespace {

using TWide = std::basic_string<rtl::WCHAR>;

// rtl::WCHAR is wchar_t on Windows, char16_t elsewhere; the tests write
// their texts as u"".
TWide W(std::u16string_view Text)
{
    return TWide(Text.begin(), Text.end());
}

bool Utf8CodePage()
{
    return GetACP() == 65001;
}

// The loads are functions of their own, never inlined: a function that is
// running keeps an import's address, which arming does not change
// (docs/interception.md).

// LoadStringW into a buffer of Size units, checking that nothing is written
// past it and that the count is the text's length (user32 writes nothing
// into a buffer of one unit).
[[gnu::noinline]] TWide LoadW(rtl::UINT Identifier, int Size = 256)
{
    std::vector<rtl::WCHAR> buffer(static_cast<std::size_t>(Size) + 8, u'#');
    const int len = LoadStringW(rtl::ModuleHInstance(), Identifier, buffer.data(), Size);
    EXPECT_GE(len, 0);
    if (Size > 1) {
        EXPECT_EQ(TWide(buffer.data()).size(), static_cast<std::size_t>(len));
    }
    for (std::size_t i = static_cast<std::size_t>(Size); i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], u'#') << "written past the buffer at " << i;
    return TWide(buffer.data(), static_cast<std::size_t>(len));
}

// LoadStringW with a buffer of no size: the pointer it stores and the
// length it returns.
struct TPointed {
    const rtl::WCHAR* Text = nullptr;
    int Length = 0;
    TWide Value() const { return Text != nullptr ? TWide(Text, static_cast<std::size_t>(Length)) : TWide(); }
};
[[gnu::noinline]] TPointed PointW(rtl::UINT Identifier)
{
    TPointed pointed;
    pointed.Length = LoadStringW(rtl::ModuleHInstance(), Identifier, reinterpret_cast<rtl::WCHAR*>(&pointed.Text), 0);
    return pointed;
}

[[gnu::noinline]] std::string LoadA(rtl::UINT Identifier)
{
    char buffer[256];
    const int len = LoadStringA(rtl::ModuleHInstance(), Identifier, buffer, sizeof buffer);
    return std::string(buffer, static_cast<std::size_t>(len > 0 ? len : 0));
}

// The system's LoadStringW, as the module's slot leads to it before arming.
Pml::TLoadStringWFunc SystemLoadStringW()
{
    static const rtl::TLibrary library(pmltest::LoadStringLibrary);
    return reinterpret_cast<Pml::TLoadStringWFunc>(library.Symbol("LoadStringW"));
}

const Pml::THookStatus& HookOf(const Pml::TInterceptionStatus& Status, const char* Function)
{
    for (const Pml::THookStatus& hook : Status.Hooks)
        if (hook.Function == Function)
            return hook;
    throw std::runtime_error(std::string("no hook of ") + Function);
}

// Each test starts and ends with no translator alive.
class WideLoads : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Pml::ResComponentList, nullptr); }
    void TearDown() override
    {
        translators.clear();
        Pml::GlobalTranslation = true;
    }

    // Created in a function of its own: arming never happens in the middle
    // of a function that then loads strings.
    [[gnu::noinline]] TPhrasemill& NewTranslator(std::initializer_list<std::pair<std::string, std::string>> Table)
    {
        translators.push_back(std::make_unique<TPhrasemill>(nullptr));
        for (const auto& [original, translation] : Table)
            translators.back()->SetTranslation(original, translation);
        return *translators.back();
    }

    std::vector<std::unique_ptr<TPhrasemill>> translators;
};

} // namespace

TEST_F(WideLoads, FirstTranslatorArmsLoadStringWWithLoadStringA)
{
    EXPECT_FALSE(HookOf(Pml::InterceptionStatus(), "LoadStringW").Armed);
    NewTranslator({});
    const Pml::TInterceptionStatus armed = Pml::InterceptionStatus();
    EXPECT_TRUE(HookOf(armed, "LoadStringW").Armed);
    EXPECT_TRUE(HookOf(armed, "LoadStringA").Armed);
    EXPECT_EQ(armed.Error, "");
    translators.clear();
    const Pml::TInterceptionStatus disarmed = Pml::InterceptionStatus();
    EXPECT_FALSE(HookOf(disarmed, "LoadStringW").Armed);
    EXPECT_EQ(HookOf(disarmed, "LoadStringW").Error.Code, Pml::TSlotErrorCode::None);
}

TEST_F(WideLoads, AsciiTranslatesInEveryCodePage)
{
    EXPECT_EQ(LoadW(IDS_CANCEL), W(u"Cancel"));
    NewTranslator({{"Cancel", "Abbrechen"}, {"Save", "Speichern"}});
    EXPECT_EQ(LoadW(IDS_CANCEL), W(u"Abbrechen"));
    EXPECT_EQ(LoadW(IDS_SAVE), W(u"Speichern"));
    EXPECT_EQ(LoadW(IDS_UNTRANSLATED), W(u"Untranslated"));
    EXPECT_EQ(LoadA(IDS_CANCEL), "Abbrechen");
}

TEST_F(WideLoads, EveryScriptThroughWAndA)
{
    if (!Utf8CodePage())
        GTEST_SKIP() << "the ANSI code page " << GetACP() << " holds these scripts only in part";
    NewTranslator(
        {{"Cancel", "Отмена"}, {"Save", "保存"}, {"Close", "Κλείσιμο"}, {"Smile", "😀 lächeln"}, {"設定", "Settings"}});
    const struct {
        rtl::UINT Identifier;
        std::u16string Wide;
        std::string Bytes;
    } rows[] = {
        {IDS_CANCEL, u"Отмена", "Отмена"},       {IDS_SAVE, u"保存", "保存"},
        {IDS_CLOSE, u"Κλείσιμο", "Κλείσιμο"},    {IDS_SMILE, u"😀 lächeln", "😀 lächeln"},
        {IDS_SETTINGS, u"Settings", "Settings"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Bytes);
        EXPECT_EQ(LoadW(row.Identifier), W(row.Wide));
        EXPECT_EQ(LoadA(row.Identifier), row.Bytes);
    }
}

// A text converted to a code page that lacks its characters would become
// '?' and could match another original; it is not looked up at all, and a
// translation that is no text of the code page is not used.
TEST_F(WideLoads, WhatTheCodePageCannotHoldIsNotTranslated)
{
    // Outside UTF-8 the string is as the system loads it: the resource's
    // characters on Windows, the table's bytes decoded elsewhere.
    const TWide settings = LoadW(IDS_SETTINGS);
    NewTranslator({{"??", "Fragezeichen"}, {"設定", "Settings"}, {"Close", "\xff\xfe not a text"}});
    EXPECT_EQ(LoadW(IDS_QUESTION), W(u"Fragezeichen"));
    EXPECT_EQ(LoadW(IDS_SETTINGS), Utf8CodePage() ? W(u"Settings") : settings);
    EXPECT_EQ(PointW(IDS_SETTINGS).Value(), Utf8CodePage() ? W(u"Settings") : settings);
    if (Utf8CodePage()) {
        EXPECT_EQ(LoadW(IDS_CLOSE), W(u"Close"));
        EXPECT_EQ(LoadW(IDS_CLOSE, 3), W(u"Cl"));
        EXPECT_EQ(PointW(IDS_CLOSE).Value(), W(u"Close"));
    }
}

TEST_F(WideLoads, TranslationsAreCutNeverInsideASurrogatePair)
{
    NewTranslator({{"Save", "Speichern"}, {"Smile", "😀 lächeln"}});
    struct TRow {
        rtl::UINT Identifier;
        int Size;
        std::u16string Expected;
    };
    std::vector<TRow> rows = {
        {IDS_SAVE, 5, u"Spei"},
        {IDS_SAVE, 10, u"Speichern"},
        {IDS_SAVE, 1, u""},
        // The original is cut by the buffer, and looked up whole.
        {IDS_SAVE, 3, u"Sp"},
    };
    if (Utf8CodePage())
        rows.insert(rows.end(), {{IDS_SMILE, 2, u""},
                                 {IDS_SMILE, 3, u"😀"},
                                 {IDS_SMILE, 4, u"😀 "},
                                 {IDS_SMILE, 11, u"😀 lächeln"},
                                 {IDS_SMILE, 256, u"😀 lächeln"}});
    for (const TRow& row : rows) {
        SCOPED_TRACE("identifier " + std::to_string(row.Identifier) + ", buffer " + std::to_string(row.Size));
        EXPECT_EQ(LoadW(row.Identifier, row.Size), W(row.Expected));
    }
}

// As for LoadStringA: the whole original is looked up as far as the
// resource loader's 4096 units reach.
TEST_F(WideLoads, OriginalsAreLookedUpAsFarAsTheLoaderReaches)
{
    NewTranslator({{std::string(5000, 'W'), "long"}});
    const struct {
        int Size;
        TWide Expected;
    } rows[] = {
        {100, TWide(99, u'W')},
        {4096, TWide(4095, u'W')}, // cut beyond the loader's buffer: no longer the original
        {5000, TWide(4999, u'W')},
        {5001, W(u"long")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("buffer " + std::to_string(row.Size));
        EXPECT_EQ(LoadW(IDS_LONG, row.Size), row.Expected);
    }
}

// With a buffer of no size the caller gets a pointer to the text; for a
// translation it stays valid while its translator lives and is unchanged.
TEST_F(WideLoads, BufferOfNoSizeGivesAPointer)
{
    const TPointed plain = PointW(IDS_CANCEL);
    EXPECT_EQ(plain.Value(), W(u"Cancel"));

    TPhrasemill& translator = NewTranslator({{"Cancel", Utf8CodePage() ? "Отмена" : "Abbrechen"}});
    const TWide expected = Utf8CodePage() ? W(u"Отмена") : W(u"Abbrechen");
    const TPointed first = PointW(IDS_CANCEL);
    EXPECT_EQ(first.Value(), expected);
    const TPointed again = PointW(IDS_CANCEL);
    EXPECT_EQ(again.Text, first.Text) << "one copy while the translation stays";
    EXPECT_EQ(PointW(IDS_UNTRANSLATED).Value(), W(u"Untranslated"));
    EXPECT_EQ(PointW(999).Length, 0);

    translator.SetTranslation("Cancel", "Neu");
    EXPECT_EQ(PointW(IDS_CANCEL).Value(), W(u"Neu"));
    translator.InternalTranslate(false);
    EXPECT_EQ(PointW(IDS_CANCEL).Value(), W(u"Cancel"));
    translators.clear();
    EXPECT_EQ(PointW(IDS_CANCEL).Value(), W(u"Cancel"));
}

TEST_F(WideLoads, SwitchingAndNewestFirstAsForLoadStringA)
{
    TPhrasemill& older = NewTranslator({{"Cancel", "Old"}, {"Save", "Old save"}, {"Close", "Old close"}});
    TPhrasemill& newer = NewTranslator({{"Cancel", "New"}, {"Save", ""}});
    EXPECT_EQ(LoadW(IDS_CANCEL), W(u"New"));
    EXPECT_EQ(LoadW(IDS_SAVE), W(u"Old save")) << "an empty translation declines";
    EXPECT_EQ(LoadW(IDS_CLOSE), W(u"Old close")) << "an unknown original declines";

    Pml::GlobalTranslation = false;
    EXPECT_EQ(LoadW(IDS_CANCEL), W(u"Cancel"));
    EXPECT_EQ(PointW(IDS_CANCEL).Value(), W(u"Cancel"));
    Pml::GlobalTranslation = true;
    newer.InternalTranslate(false);
    EXPECT_EQ(LoadW(IDS_CANCEL), W(u"Old"));
    older.InternalTranslate(false);
    EXPECT_EQ(LoadW(IDS_CANCEL), W(u"Cancel"));
    newer.InternalTranslate(true);
    EXPECT_EQ(LoadW(IDS_CANCEL), W(u"New"));
}

// Where nothing translates, the replacement is the system's LoadStringW:
// the same count and the same units in the buffer, for every identifier
// and buffer size, armed or not.
TEST_F(WideLoads, ExactlyTheSystemsLoadStringWWhereNothingTranslates)
{
    const Pml::TLoadStringWFunc system = SystemLoadStringW();
    ASSERT_NE(system, nullptr);
    NewTranslator({{"Cancel", "Abbrechen"}});
    const rtl::UINT identifiers[] = {IDS_UNTRANSLATED, IDS_SETTINGS, IDS_LONG, 0, 999, 65535};
    for (const rtl::UINT identifier : identifiers) {
        for (const int size : {256, 4, 1, -1}) {
            SCOPED_TRACE("identifier " + std::to_string(identifier) + ", buffer " + std::to_string(size));
            rtl::WCHAR plain[300];
            rtl::WCHAR replaced[300];
            std::fill(std::begin(plain), std::end(plain), u'#');
            std::fill(std::begin(replaced), std::end(replaced), u'#');
            const int expected = system(rtl::ModuleHInstance(), identifier, plain, size);
            EXPECT_EQ(LoadStringW(rtl::ModuleHInstance(), identifier, replaced, size), expected);
            EXPECT_TRUE(std::equal(std::begin(plain), std::end(plain), std::begin(replaced)));
        }
        const rtl::WCHAR* plain = nullptr;
        const int expected = system(rtl::ModuleHInstance(), identifier, reinterpret_cast<rtl::WCHAR*>(&plain), 0);
        const TPointed pointed = PointW(identifier);
        EXPECT_EQ(pointed.Length, expected);
        EXPECT_EQ(pointed.Value(), plain != nullptr ? TWide(plain, static_cast<std::size_t>(expected)) : TWide());
    }
}

TEST_F(WideLoads, TranslatedLoadStringWAllocatesNothing)
{
    NewTranslator({{"Cancel", "Abbrechen"}, {"Save", Utf8CodePage() ? "保存" : "Speichern"}});
    rtl::WCHAR buffer[64];
    // A thread's first conversion may set up the code page's converter.
    LoadStringW(rtl::ModuleHInstance(), IDS_SAVE, buffer, 64);
    const std::size_t before = rtltest::AllocationCount();
    const int hit = LoadStringW(rtl::ModuleHInstance(), IDS_SAVE, buffer, 64);
    const int miss = LoadStringW(rtl::ModuleHInstance(), IDS_CLOSE, buffer, 64);
    const int missing = LoadStringW(rtl::ModuleHInstance(), 999, buffer, 64);
    EXPECT_EQ(rtltest::AllocationCount(), before);
    EXPECT_EQ(hit, Utf8CodePage() ? 2 : 9);
    EXPECT_EQ(miss, 5);
    EXPECT_EQ(missing, 0);
}

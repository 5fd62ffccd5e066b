#include "AllocationCounter.h"
#include "SystemLoadString.h"
#include "strings_ids.h"
#include "strings_res.h"

#include <Pml/ImportSlots.h>
#include <Pml/Interception.h>
#include <Pml/Phrasemill.h>
#include <Pml/SortList.h>

#include <rtl/Library.h>
#include <rtl/Modules.h>
#include <rtl/WinApi.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Pml::TPhrasemill;

namespace {

std::string LoadA(rtl::UINT id, int size = 256)
{
    std::vector<char> buffer(static_cast<std::size_t>(size) + 8, '#');
    const int len = LoadStringA(rtl::ModuleHInstance(), id, buffer.data(), size);
    EXPECT_EQ(std::strlen(buffer.data()), static_cast<std::size_t>(len));
    for (std::size_t i = static_cast<std::size_t>(size); i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], '#') << "written past the buffer at " << i;
    return std::string(buffer.data(), static_cast<std::size_t>(len));
}

std::vector<void*> SlotValues(const char* symbol, const char* provider = Pml::LoadStringProvider)
{
    Pml::TImportSlots slots;
    const std::string error = Pml::FindImportSlots(reinterpret_cast<const void*>(&LoadA), symbol, provider, slots).Text;
    EXPECT_EQ(error, "");
    std::vector<void*> values;
    for (void** slot : slots.Slots)
        values.push_back(*slot);
    return values;
}

// Each test starts and ends with no translator alive.
class InterceptionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Pml::ResComponentList, nullptr); }
    void TearDown() override
    {
        translators.clear();
        Pml::GlobalTranslation = true;
        EXPECT_EQ(Pml::OrgLoadString, nullptr);
    }

    // Created in a function of its own: arming never happens in the middle
    // of a function that then loads strings.
    [[gnu::noinline]] TPhrasemill& NewTranslator(std::initializer_list<std::pair<const char*, std::string>> table)
    {
        translators.push_back(std::make_unique<TPhrasemill>(nullptr));
        for (const auto& [original, translation] : table)
            translators.back()->SetTranslation(original, translation);
        return *translators.back();
    }

    std::vector<std::unique_ptr<TPhrasemill>> translators;
};

} // namespace

TEST_F(InterceptionTest, ResourceStringSlotIsReplacedWhenTheModuleStarts)
{
    const Pml::TInterceptionStatus status = Pml::InterceptionStatus();
    EXPECT_TRUE(status.LoadResStringArmed);
    EXPECT_FALSE(status.LoadStringArmed);
    EXPECT_EQ(status.Error, "");
    for (void* value : SlotValues("LoadResString", Pml::RunTimeProvider))
        EXPECT_EQ(value, reinterpret_cast<void*>(&Pml::CustomLoadResString));
}

TEST_F(InterceptionTest, WithoutTranslatorsStringsComeBackAsStored)
{
    EXPECT_EQ(LoadResString(&ResStr_IDS_CANCEL), "Cancel");
    EXPECT_EQ(LoadA(IDS_CANCEL), "Cancel");
    // Resource strings are loaded into 4096 bytes.
    EXPECT_EQ(LoadResString(&ResStr_IDS_LONG), std::string(4095, 'L'));
    EXPECT_EQ(LoadA(999), "");
}

TEST_F(InterceptionTest, BothPathsTranslate)
{
    NewTranslator({{"Cancel", "Abbrechen"}, {"Save", "Speichern"}});
    EXPECT_EQ(LoadResString(&ResStr_IDS_CANCEL), "Abbrechen");
    EXPECT_EQ(LoadA(IDS_CANCEL), "Abbrechen");
    EXPECT_EQ(LoadResString(&ResStr_IDS_CLOSE), "Close");
    EXPECT_EQ(LoadA(IDS_CLOSE), "Close");
}

TEST_F(InterceptionTest, NewestTranslatorWinsUnlessItDeclines)
{
    TPhrasemill& older = NewTranslator({{"Cancel", "Old"}, {"Save", "Old save"}, {"Close", "Old close"}});
    TPhrasemill& newer = NewTranslator({{"Cancel", "New"}, {"Save", ""}});
    (void)older;
    EXPECT_EQ(LoadResString(&ResStr_IDS_CANCEL), "New");
    EXPECT_EQ(LoadA(IDS_SAVE), "Old save");   // empty translation declines
    EXPECT_EQ(LoadA(IDS_CLOSE), "Old close"); // unknown original declines
    newer.InternalTranslate(false);
    EXPECT_EQ(LoadResString(&ResStr_IDS_CANCEL), "Old");
}

TEST_F(InterceptionTest, TextRecordsAreNeverTranslated)
{
    NewTranslator({{"Cancel", "Abbrechen"}});
    rtl::HINSTANCE module = rtl::ModuleHInstance();
    const char* text = "Cancel";
    const rtl::TResStringRec record{&module, reinterpret_cast<std::uintptr_t>(text)};
    EXPECT_EQ(LoadResString(&record), "Cancel");
    EXPECT_EQ(LoadResString(nullptr), "");
}

TEST_F(InterceptionTest, GlobalTranslationOffStopsBothPaths)
{
    NewTranslator({{"Cancel", "Abbrechen"}});
    Pml::GlobalTranslation = false;
    EXPECT_EQ(LoadResString(&ResStr_IDS_CANCEL), "Cancel");
    EXPECT_EQ(LoadA(IDS_CANCEL), "Cancel");
    EXPECT_FALSE(Pml::GlobalTranslation);
    Pml::GlobalTranslation = true;
    EXPECT_EQ(LoadA(IDS_CANCEL), "Abbrechen");
    EXPECT_FALSE(Pml::SettingResStr);
}

TEST_F(InterceptionTest, TranslationsAreCutToTheCallersBuffer)
{
    NewTranslator({{"Save", "Speichern"}, {"Hello", std::string(5000, 'T')}});
    EXPECT_EQ(LoadA(IDS_SAVE, 5), "Spei");
    EXPECT_EQ(LoadA(IDS_SAVE, 9), "Speicher");
    EXPECT_EQ(LoadA(IDS_SAVE, 10), "Speichern");
    EXPECT_EQ(LoadA(IDS_SAVE, 1), "");
    EXPECT_EQ(LoadResString(&ResStr_IDS_HELLO), std::string(4095, 'T'));
    EXPECT_EQ(LoadA(IDS_HELLO, 100), std::string(99, 'T'));
}

// The replacement loads into a buffer of its own first; whatever the
// caller's buffer size, the caller sees what the run time's LoadStringA
// would give, and the translators are asked about that same text.
TEST_F(InterceptionTest, OriginalsAreLoadedAsTheCallersBufferAllows)
{
    NewTranslator({{"Save", "Speichern"}, {std::string(5000, 'L').c_str(), "long"}});
    const struct {
        rtl::UINT Identifier;
        int Size;
        std::string Expected;
    } cases[] = {
        {IDS_CLOSE, 256, "Close"},
        {IDS_CLOSE, 4, "Clo"},
        {IDS_CLOSE, 1, ""},
        {IDS_SAVE, 6, "Speic"},
        {IDS_LONG, 4096, std::string(4095, 'L')}, // cut, so no longer the original
        {IDS_LONG, 5000, std::string(4999, 'L')},
        {IDS_LONG, 5001, "long"},
        {IDS_LONG, 8000, "long"},
        {999, 64, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE("identifier " + std::to_string(row.Identifier) + ", buffer " + std::to_string(row.Size));
        EXPECT_EQ(LoadA(row.Identifier, row.Size), row.Expected);
    }
}

// A text with a zero byte inside is looked up up to that byte, as
// TranslateBuffer reads a buffer, whether or not a translator holds an
// original with a zero byte.
TEST_F(InterceptionTest, TextsWithAZeroByteAreLookedUpUpToIt)
{
    using namespace std::string_literals;
    const struct {
        const char* Name;
        std::vector<std::pair<std::string, std::string>> Table;
        std::string WithZero; // what IDS_WITH_ZERO loads as
        std::string Save;     // what IDS_SAVE loads as
    } cases[] = {
        {"no original with a zero byte", {{"Open", "Öffnen"}, {"Save", "Speichern"}}, "Öffnen", "Speichern"},
        {"the whole text is no key", {{"Open\0later"s, "never"}, {"Save", "Speichern"}}, "Open\0later"s, "Speichern"},
        {"both", {{"Open\0later"s, "never"}, {"Open", "Öffnen"}, {"Save", "Speichern"}}, "Öffnen", "Speichern"},
        {"zero byte only elsewhere", {{"Save\0x"s, "never"}, {"Save", "Speichern"}}, "Open\0later"s, "Speichern"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        TPhrasemill& translator = NewTranslator({});
        for (const auto& [original, translation] : row.Table)
            translator.SetTranslation(original, translation);
        char buffer[64];
        const int len = LoadStringA(rtl::ModuleHInstance(), IDS_WITH_ZERO, buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(len)), row.WithZero);
        EXPECT_EQ(LoadResString(&ResStr_IDS_WITH_ZERO), row.WithZero);
        EXPECT_EQ(LoadA(IDS_SAVE), row.Save);
        translators.clear();
    }
}

TEST_F(InterceptionTest, FirstTranslatorArmsLastOneDisarms)
{
    const std::vector<void*> before = SlotValues("LoadStringA");
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(Pml::OrgLoadString, nullptr);

    NewTranslator({});
    // The library's own function: a non-PIE program that takes the
    // address of LoadStringA exports an entry of its own under that name.
    const rtl::TLibrary library(pmltest::LoadStringLibrary);
    void* runTime = library.Symbol("LoadStringA");
    EXPECT_EQ(reinterpret_cast<void*>(Pml::OrgLoadString.load()), runTime);
    for (void* value : SlotValues("LoadStringA"))
        EXPECT_EQ(value, reinterpret_cast<void*>(&Pml::CustomLoadString));
    EXPECT_TRUE(Pml::InterceptionStatus().LoadStringArmed);

    NewTranslator({});
    EXPECT_EQ(reinterpret_cast<void*>(Pml::OrgLoadString.load()), runTime);

    translators.clear();
    EXPECT_EQ(Pml::OrgLoadString, nullptr);
    EXPECT_EQ(SlotValues("LoadStringA"), before);
    EXPECT_EQ(Pml::InterceptionError(), "");
    EXPECT_NO_THROW(Pml::CheckInterception());
}

namespace {

// Read from the module's slot when called, as code that keeps the address
// of LoadStringA would have read it.
[[gnu::noinline]] Pml::TLoadStringFunc AddressOfLoadStringA()
{
    return &LoadStringA;
}

} // namespace

// Whenever the replacement is not armed it is LoadStringA itself: an
// address taken while it was armed still loads after the last translator
// is gone. Identifiers are passed on as they are, so the replacement and
// the run time agree about every one of them.
TEST_F(InterceptionTest, ReplacementBehavesAsLoadStringAWhereItDoesNotTranslate)
{
    const rtl::UINT identifiers[] = {IDS_CANCEL, IDS_CLOSE, 0, 999, 65535, 65536, 65537, 0x10000 + IDS_CANCEL};
    std::vector<std::string> plain;
    for (const rtl::UINT identifier : identifiers)
        plain.push_back(LoadA(identifier));
    EXPECT_EQ(plain[7], pmltest::LoadStringTakesLow16Bits ? plain[0] : "") << "0x10000 + IDS_CANCEL";

    NewTranslator({{"Save", "Speichern"}});
    // The replacement itself, or in a non-PIE program the program's own
    // entry, which calls through the replaced slot.
    const Pml::TLoadStringFunc saved = AddressOfLoadStringA();
    char translated[64];
    EXPECT_EQ(saved(rtl::ModuleHInstance(), IDS_SAVE, translated, sizeof translated), 9);
    for (std::size_t i = 0; i < std::size(identifiers); ++i)
        EXPECT_EQ(LoadA(identifiers[i]), plain[i]) << "armed, identifier " << identifiers[i];

    translators.clear();
    for (std::size_t i = 0; i < std::size(identifiers); ++i) {
        char buffer[64] = "stale";
        const int len = saved(rtl::ModuleHInstance(), identifiers[i], buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(len)), plain[i])
            << "saved address, disarmed, identifier " << identifiers[i];
    }
    char buffer[64];
    EXPECT_EQ(saved(rtl::ModuleHInstance(), IDS_SAVE, buffer, sizeof buffer), 4) << "nothing translates disarmed";
}

// A buffer of no size holds no text: the call is LoadStringA's own (user32
// answers it with a pointer to the resource), whatever the translators hold.
TEST_F(InterceptionTest, ABufferOfNoSizeIsPassedOn)
{
    NewTranslator({{"Cancel", "Abbrechen"}});
    ASSERT_NE(Pml::OrgLoadString, nullptr);
    for (const int size : {0, -1}) {
        SCOPED_TRACE(size);
        char plain[16] = "untouched";
        char replaced[16] = "untouched";
        const int expected = Pml::OrgLoadString.load()(rtl::ModuleHInstance(), IDS_CANCEL, plain, size);
        EXPECT_EQ(LoadStringA(rtl::ModuleHInstance(), IDS_CANCEL, replaced, size), expected);
        EXPECT_EQ(std::memcmp(plain, replaced, sizeof plain), 0);
    }
}

TEST_F(InterceptionTest, DesigningTranslatorArmsNothing)
{
    rtl::TComponent form(nullptr);
    form.SetDesigning(true);
    auto* designed = new TPhrasemill(&form);
    designed->SetTranslation("Cancel", "Abbrechen");
    EXPECT_TRUE(designed->HasState(rtl::csDesigning));
    EXPECT_EQ(Pml::OrgLoadString, nullptr);
    // It is linked all the same, so resource strings pass through it.
    EXPECT_EQ(LoadResString(&ResStr_IDS_CANCEL), "Abbrechen");
    EXPECT_EQ(LoadA(IDS_CANCEL), "Cancel");
}

TEST_F(InterceptionTest, TranslatedLoadStringAllocatesNothing)
{
    NewTranslator({{"Cancel", "Abbrechen"}, {"Save", "Speichern und schliessen"}});
    char buffer[64];
    const std::size_t before = rtltest::AllocationCount();
    const int hit = LoadStringA(rtl::ModuleHInstance(), IDS_SAVE, buffer, sizeof buffer);
    const int miss = LoadStringA(rtl::ModuleHInstance(), IDS_CLOSE, buffer, sizeof buffer);
    const int missing = LoadStringA(rtl::ModuleHInstance(), 999, buffer, sizeof buffer);
    EXPECT_EQ(rtltest::AllocationCount(), before);
    EXPECT_EQ(hit, 24);
    EXPECT_EQ(miss, 5);
    EXPECT_EQ(missing, 0);

    // Nor does the first load of a new thread.
    std::size_t allocations = 1;
    std::thread([&] {
        char text[64];
        const std::size_t start = rtltest::AllocationCount();
        const int len = LoadStringA(rtl::ModuleHInstance(), IDS_SAVE, text, sizeof text);
        allocations = rtltest::AllocationCount() - start;
        EXPECT_EQ(len, 24);
    }).join();
    EXPECT_EQ(allocations, 0u);
}

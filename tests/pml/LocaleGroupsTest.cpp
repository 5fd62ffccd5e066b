#include <Pml/Phrasemill.h>

#include <rtl/Application.h>
#include <rtl/FormFiles.h>
#include <rtl/SysUtils.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Pml::TPhrasemill;

namespace {

// Forms owned by Application, freed after each test.
class LocaleGroupsTest : public ::testing::Test {
protected:
    void TearDown() override { rtl::Application->DestroyComponents(); }

    rtl::TForm* NewForm() { return new rtl::TForm(rtl::Application); }

    TPhrasemill* NewTranslator(rtl::TComponent* owner, int locale, bool on = true)
    {
        auto* t = new TPhrasemill(owner);
        t->SetLocale(locale);
        t->InternalTranslate(on);
        return t;
    }

    // "1" for on, "0" for off, per translator.
    static std::string States(const std::vector<TPhrasemill*>& translators)
    {
        std::string s;
        for (const TPhrasemill* t : translators)
            s += t->Translate() ? '1' : '0';
        return s;
    }
};

} // namespace

TEST_F(LocaleGroupsTest, GroupMovesTogetherAndOneLocaleIsOn)
{
    rtl::TForm* form = NewForm();
    TPhrasemill* a = NewTranslator(form, 1);
    TPhrasemill* b = NewTranslator(NewForm(), 1);
    TPhrasemill* c = NewTranslator(form, 2);
    const std::vector<TPhrasemill*> all{a, b, c};

    a->SetTranslate(false);
    EXPECT_EQ(States(all), "001");
    c->SetTranslate(true); // already on: nothing happens
    EXPECT_EQ(States(all), "001");
    a->SetTranslate(true);
    EXPECT_EQ(States(all), "110");
}

TEST_F(LocaleGroupsTest, SameValueDoesNothingEvenWhenGroupDisagrees)
{
    rtl::TForm* form = NewForm();
    TPhrasemill* a = NewTranslator(form, 1, true);
    TPhrasemill* b = NewTranslator(form, 1, false);
    TPhrasemill* c = NewTranslator(form, 2, true);
    a->SetTranslate(true);
    EXPECT_EQ(States({a, b, c}), "101");
}

TEST_F(LocaleGroupsTest, LocaleZeroSwitchesGroupedOffButLeavesOtherZeros)
{
    rtl::TForm* form = NewForm();
    TPhrasemill* zero = NewTranslator(form, 0, false);
    TPhrasemill* otherZero = NewTranslator(form, 0, false);
    TPhrasemill* one = NewTranslator(form, 1);
    TPhrasemill* two = NewTranslator(NewForm(), 2);
    const std::vector<TPhrasemill*> all{zero, otherZero, one, two};

    zero->SetTranslate(true);
    EXPECT_EQ(States(all), "1000");
    zero->SetTranslate(false);
    EXPECT_EQ(States(all), "0000");

    // A grouped translator switched on leaves locale 0 alone.
    zero->InternalTranslate(true);
    one->SetTranslate(true);
    EXPECT_EQ(States(all), "1010");
}

TEST_F(LocaleGroupsTest, UnreachableTranslatorsTakeNoPart)
{
    rtl::TForm* form = NewForm();
    TPhrasemill* reachable = NewTranslator(form, 2);
    TPhrasemill ownerless(nullptr);
    ownerless.SetLocale(2);
    // Three levels below Application.
    auto* frame = new rtl::TComponent(form);
    TPhrasemill* deep = NewTranslator(frame, 2);

    TPhrasemill* one = NewTranslator(form, 1, false);
    one->SetTranslate(true);
    EXPECT_EQ(States({reachable, &ownerless, deep, one}), "0111");

    // Its own switch still acts on the others.
    ownerless.InternalTranslate(false);
    ownerless.SetTranslate(true);
    EXPECT_EQ(States({reachable, &ownerless, deep, one}), "1110");
}

TEST_F(LocaleGroupsTest, LoadedTakesOverTheGroupsSetting)
{
    rtl::TForm* first = NewForm();
    TPhrasemill* existingThree = NewTranslator(first, 3, false);
    TPhrasemill* existingFour = NewTranslator(first, 4, false);
    TPhrasemill* existingFive = NewTranslator(first, 5, true);

    rtl::TForm* loaded = NewForm();
    TPhrasemill* three = NewTranslator(loaded, 3, true);
    three->Loaded();
    EXPECT_FALSE(three->Translate());

    // Stored off while its locale is on elsewhere: it comes up on, and the
    // other locales go off.
    existingFour->InternalTranslate(true);
    existingFive->InternalTranslate(false);
    TPhrasemill* four = NewTranslator(loaded, 4, false);
    four->Loaded();
    EXPECT_EQ(States({existingThree, existingFour, existingFive, three, four}), "01001");

    // Locale 0 and a locale of its own change nothing.
    TPhrasemill* zero = NewTranslator(loaded, 0, false);
    zero->Loaded();
    TPhrasemill* lonely = NewTranslator(loaded, 9, false);
    lonely->Loaded();
    EXPECT_EQ(States({zero, lonely, four}), "001");
}

TEST_F(LocaleGroupsTest, LoadedFindsFirstOtherMemberInComponentOrder)
{
    rtl::TForm* form = NewForm();
    TPhrasemill* a = NewTranslator(form, 6, false);
    TPhrasemill* b = NewTranslator(form, 6, true);
    b->Loaded(); // finds a (off)
    EXPECT_EQ(States({a, b}), "00");

    a->InternalTranslate(true);
    b->InternalTranslate(false);
    a->Loaded(); // finds b (off): a goes off
    EXPECT_EQ(States({a, b}), "00");
}

// Reading a form assigns the stored Translate = False while the translator
// is loading: that sets the translator's own switch only. Then Loaded lets
// it join its group: on where its locale is on elsewhere (which switches
// the other locales off), off where it is off, and as stored where it has
// no group yet. The live groups are never switched by the reading itself.
TEST_F(LocaleGroupsTest, AFormReadJoinsItsGroupWithoutSwitchingItFirst)
{
    const auto path = std::filesystem::temp_directory_path() / ("pml-locale-form-" + std::to_string(getpid()) + ".txt");
    {
        std::ofstream form(path, std::ios::binary);
        form << "object LoadedForm: TForm\r\n"
                "  object Phrasemill1: TPhrasemill\r\n"
                "    Locale = 3\r\n"
                "    Translate = False\r\n"
                "    ResStrings = ()\r\n"
                "  end\r\n"
                "end\r\n";
    }
    const struct {
        const char* Name;
        bool LiveLocale3; // the existing locale-3 translator
        bool LiveLocale4;
        const char* After; // loaded, live 3, live 4
    } cases[] = {
        {"its locale is on elsewhere", true, false, "110"},
        {"its locale is off elsewhere", false, true, "001"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        rtl::TForm* form = NewForm();
        TPhrasemill* three = NewTranslator(form, 3, row.LiveLocale3);
        TPhrasemill* four = NewTranslator(form, 4, row.LiveLocale4);
        rtl::TComponent* loaded = rtl::ReadComponentResFile(path.string());
        auto* translator = dynamic_cast<TPhrasemill*>(loaded->FindComponent("Phrasemill1"));
        ASSERT_NE(translator, nullptr);
        EXPECT_EQ(States({translator, three, four}), row.After);
        rtl::Application->DestroyComponents();
    }
    {
        SCOPED_TRACE("no group yet, another locale on");
        TPhrasemill* four = NewTranslator(NewForm(), 4, true);
        rtl::TComponent* loaded = rtl::ReadComponentResFile(path.string());
        auto* translator = dynamic_cast<TPhrasemill*>(loaded->FindComponent("Phrasemill1"));
        EXPECT_EQ(States({translator, four}), "01");
    }
    std::filesystem::remove(path);
}

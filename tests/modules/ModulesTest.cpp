#include "app_res.h"
#include "ids.h"
#include "other.h"
#include "plugin.h"

#include <Pml/ImportSlots.h>
#include <Pml/Interception.h>
#include <Pml/Phrasemill.h>

#include <rtl/ClassRegistry.h>
#include <rtl/Library.h>
#include <rtl/Modules.h>
#include <rtl/WinApi.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::string AppLoadStringA(unsigned id)
{
    char buffer[256];
    const int len = LoadStringA(rtl::ModuleHInstance(), id, buffer, sizeof buffer);
    return std::string(buffer, static_cast<std::size_t>(len));
}

std::vector<void*> AppSlotValues(const char* symbol)
{
    Pml::TImportSlots slots;
    EXPECT_EQ(
        Pml::FindImportSlots(reinterpret_cast<const void*>(&AppLoadStringA), symbol, Pml::LoadStringProvider, slots)
            .Text,
        "");
    std::vector<void*> values;
    for (void** slot : slots.Slots)
        values.push_back(*slot);
    return values;
}

[[gnu::noinline]] std::unique_ptr<Pml::TPhrasemill> NewAppTranslator(const char* original, const char* translation)
{
    auto translator = std::make_unique<Pml::TPhrasemill>(nullptr);
    translator->SetTranslation(original, translation);
    return translator;
}

// The plug-in, opened for one test.
class Plugin {
public:
    enum TClose { ClearTranslators, KeepTranslators };
    explicit Plugin(TClose Close = ClearTranslators) : close(Close), library(PML_PLUGIN_PATH)
    {
        add = Get<PluginAddTranslation>("plugin_add_translation");
        clear = Get<PluginClear>("plugin_clear");
        load = Get<PluginLoad>("plugin_load");
        loadRes = Get<PluginLoadRes>("plugin_load_res");
        count = Get<PluginCount>("plugin_count");
        armed = Get<PluginArmed>("plugin_armed");
    }
    ~Plugin()
    {
        if (close == ClearTranslators)
            clear();
    }
    std::string Load(unsigned id) const
    {
        char buffer[256];
        const int len = load(id, buffer, sizeof buffer);
        return std::string(buffer, static_cast<std::size_t>(len));
    }
    void* Symbol(const char* name) const { return library.Symbol(name); }
    std::string LoadRes(unsigned id) const
    {
        char buffer[256];
        const int len = loadRes(id, buffer, sizeof buffer);
        return std::string(buffer, static_cast<std::size_t>(len));
    }

    PluginAddTranslation add;
    PluginClear clear;
    PluginCount count;
    PluginArmed armed;

private:
    template <class F>
    F Get(const char* name)
    {
        void* symbol = library.Symbol(name);
        if (symbol == nullptr)
            throw std::runtime_error(std::string("missing ") + name);
        return reinterpret_cast<F>(symbol);
    }
    TClose close;
    rtl::TLibrary library;
    PluginLoad load;
    PluginLoadRes loadRes;
};

} // namespace

TEST(ModulesTest, EachModuleLoadsItsOwnTable)
{
    EXPECT_EQ(LoadResString(&ResStr_IDS_MODULE), "app");
    EXPECT_EQ(OtherLoadResString(IDS_MODULE), "other");
    EXPECT_EQ(OtherLoadStringA(IDS_MODULE), "other");
    Plugin plugin;
    EXPECT_EQ(plugin.Load(IDS_MODULE), "plugin");
}

TEST(ModulesTest, AnotherModulesStringsStayUntranslated)
{
    auto translator = NewAppTranslator("Cancel", "Abbrechen");
    EXPECT_EQ(LoadResString(&ResStr_IDS_CANCEL), "Abbrechen");
    EXPECT_EQ(AppLoadStringA(IDS_CANCEL), "Abbrechen");
    EXPECT_EQ(OtherLoadResString(IDS_CANCEL), "Cancel");
    EXPECT_EQ(OtherLoadStringA(IDS_CANCEL), "Cancel");
}

TEST(ModulesTest, PluginTranslatesItsOwnStringsOnly)
{
    const std::vector<void*> appSlots = AppSlotValues("LoadStringA");
    Plugin plugin;
    EXPECT_EQ(plugin.armed(), 1); // its resource-string slot, no error

    plugin.add("Save", "Sichern");
    EXPECT_EQ(plugin.armed(), 3);
    EXPECT_EQ(plugin.count(), 1);
    EXPECT_EQ(Pml::ResComponentList, nullptr); // the executable's list is its own
    EXPECT_EQ(AppSlotValues("LoadStringA"), appSlots);

    EXPECT_EQ(plugin.Load(IDS_SAVE), "Sichern");
    EXPECT_EQ(plugin.LoadRes(IDS_SAVE), "Sichern");
    EXPECT_EQ(AppLoadStringA(IDS_SAVE), "Save");
    EXPECT_EQ(LoadResString(&ResStr_IDS_SAVE), "Save");

    // And the executable's translators leave the plug-in's strings alone.
    auto translator = NewAppTranslator("Cancel", "Abbrechen");
    EXPECT_EQ(AppLoadStringA(IDS_CANCEL), "Abbrechen");
    EXPECT_EQ(plugin.Load(IDS_CANCEL), "Cancel");
    EXPECT_EQ(plugin.LoadRes(IDS_CANCEL), "Cancel");

    plugin.clear();
    EXPECT_EQ(plugin.armed(), 1);
    EXPECT_EQ(plugin.Load(IDS_SAVE), "Save");
}

TEST(ModulesTest, PluginCanBeUnloadedAndLoadedAgain)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Plugin plugin;
        plugin.add("Cancel", "Annuler");
        EXPECT_EQ(plugin.Load(IDS_CANCEL), "Annuler");
        EXPECT_EQ(plugin.LoadRes(IDS_CANCEL), "Annuler");
    }
    EXPECT_EQ(AppLoadStringA(IDS_CANCEL), "Cancel");
}

// Unloaded with its own translators alive: the plug-in frees them as it
// goes, and its slots go with it; the program's are as they were.
TEST(ModulesTest, PluginCanBeUnloadedWhileItsTranslatorsLive)
{
    const std::vector<void*> appSlots = AppSlotValues("LoadStringA");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Plugin plugin(Plugin::KeepTranslators);
        plugin.add("Cancel", "Annuler");
        EXPECT_EQ(plugin.armed(), 3);
        EXPECT_EQ(plugin.Load(IDS_CANCEL), "Annuler");
    }
    EXPECT_EQ(AppSlotValues("LoadStringA"), appSlots);
    EXPECT_EQ(AppLoadStringA(IDS_CANCEL), "Cancel");
}

// Each module that holds the unit registers its own translator class; forms
// a module loads get that module's class, whose translators work on that
// module's strings, whichever module was loaded last.
TEST(ModulesTest, EachModuleConstructsItsOwnTranslatorClass)
{
    Plugin plugin;
    auto pluginFinds = reinterpret_cast<int (*)()>(plugin.Symbol("plugin_finds_its_own_translator_class"));
    EXPECT_EQ(rtl::GetClass("TPhrasemill"), &Pml::TPhrasemill::StaticClassInfo());
    EXPECT_EQ(pluginFinds(), 1);
}

// A plug-in unloaded while one of its translators is owned by a component
// of the program: the plug-in frees it as it goes, and the owner forgets
// it, so destroying the owner later runs no code of the plug-in.
TEST(ModulesTest, UnloadingAPluginFreesItsTranslatorsOwnedElsewhere)
{
    rtl::TComponent form(nullptr);
    {
        Plugin plugin;
        auto addOwned = reinterpret_cast<void (*)(rtl::TComponent*, const char*, const char*)>(
            plugin.Symbol("plugin_add_owned_translator"));
        ASSERT_NE(addOwned, nullptr);
        addOwned(&form, "Save", "Sichern");
        EXPECT_EQ(form.ComponentCount(), 1);
        EXPECT_EQ(plugin.Load(IDS_SAVE), "Sichern");
    }
    EXPECT_EQ(form.ComponentCount(), 0);
}

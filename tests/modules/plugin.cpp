// A plug-in with a translator unit of its own.
#include "plugin.h"
#include "ids.h"
#include "plugin_res.h"

#include <Pml/Interception.h>
#include <Pml/Phrasemill.h>

#include <rtl/ClassRegistry.h>
#include <rtl/Modules.h>
#include <rtl/WinApi.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
// Holds the translators plugin_add_translation creates, one translation each; plugin_clear
// destroys them, and otherwise this static is destroyed when the DLL is freed.
std::vector<std::unique_ptr<Pml::TPhrasemill>> Translators;
}

extern "C" {

PLUGIN_EXPORT void plugin_add_translation(const char* Original, const char* Translation)
{
    Translators.push_back(std::make_unique<Pml::TPhrasemill>(nullptr));
    Translators.back()->SetTranslation(Original, Translation);
}

PLUGIN_EXPORT void plugin_clear()
{
    Translators.clear();
}

// Returns LoadStringA's count of characters copied; Size counts the terminating zero.
PLUGIN_EXPORT int plugin_load(unsigned Identifier, char* Buffer, int Size)
{
    return LoadStringA(rtl::ModuleHInstance(), Identifier, Buffer, Size);
}

// Identifiers other than IDS_CANCEL and IDS_SAVE fall back to IDS_MODULE's record. The return
// value is the full text length, not the bytes snprintf wrote.
PLUGIN_EXPORT int plugin_load_res(unsigned Identifier, char* Buffer, int Size)
{
    const rtl::TResStringRec* record = Identifier == IDS_CANCEL ? &ResStr_IDS_CANCEL
                                       : Identifier == IDS_SAVE ? &ResStr_IDS_SAVE
                                                                : &ResStr_IDS_MODULE;
    const std::string text = LoadResString(record);
    std::snprintf(Buffer, static_cast<std::size_t>(Size), "%s", text.c_str());
    return static_cast<int>(text.size());
}

// Counts the nodes of this module's ResComponentList; one live translator gives 1.
PLUGIN_EXPORT int plugin_count()
{
    int count = 0;
    for (Pml::PResComponent node = Pml::ResComponentList; node != nullptr; node = node->Next)
        ++count;
    return count;
}

// Bit 1 for its LoadResString slots, 2 for its LoadStringA slots, 4 for an error. For example,
// both armed with no error gives 3.
PLUGIN_EXPORT int plugin_armed()
{
    const Pml::TInterceptionStatus status = Pml::InterceptionStatus();
    return (status.LoadResStringArmed ? 1 : 0) | (status.LoadStringArmed ? 2 : 0) | (status.Error.empty() ? 0 : 4);
}
}

// A translator of the plug-in owned by a component of another module, as
// when the plug-in puts one on a form of the program's.
extern "C" PLUGIN_EXPORT void plugin_add_owned_translator(rtl::TComponent* Owner, const char* Original,
                                                          const char* Translation)
{
    // Nothing here keeps the pointer: Owner holds the translator from now on.
    auto* translator = new Pml::TPhrasemill(Owner);
    translator->SetTranslation(Original, Translation);
}

// Answers 1 when the registry's "TPhrasemill" is this plug-in's own class info.
extern "C" PLUGIN_EXPORT int plugin_finds_its_own_translator_class()
{
    return rtl::GetClass("TPhrasemill") == &Pml::TPhrasemill::StaticClassInfo() ? 1 : 0;
}

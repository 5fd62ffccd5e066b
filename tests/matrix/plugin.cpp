// A plug-in with a translator unit of its own, loaded with LoadLibrary: its
// translators translate its own strings only, and FreeLibrary may unload it
// while they live (its unit frees them as it goes).
#include "loads.h"
#include "modules.h"

#include <Pml/Interception.h>
#include <Pml/Phrasemill.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {
std::vector<std::unique_ptr<Pml::TPhrasemill>> Translators;
}

MATRIX_EXPORT int plugin_load(int Call, unsigned Identifier, char* Buffer, int BufferMax)
{
    return LoadHere(static_cast<TCall>(Call), Identifier, Buffer, BufferMax);
}

MATRIX_EXPORT void plugin_add_translation(const char* Original, const char* Translation)
{
    Translators.push_back(std::make_unique<Pml::TPhrasemill>(nullptr));
    Translators.back()->SetTranslation(Original, Translation);
}

MATRIX_EXPORT void plugin_clear()
{
    Translators.clear();
}

MATRIX_EXPORT int plugin_armed()
{
    const Pml::TInterceptionStatus status = Pml::InterceptionStatus();
    return (status.LoadResStringArmed ? 1 : 0) | (status.LoadStringArmed ? 2 : 0) | (status.Error.empty() ? 0 : 4);
}

MATRIX_EXPORT void plugin_error(char* Buffer, int BufferMax)
{
    std::snprintf(Buffer, static_cast<std::size_t>(BufferMax), "%s", Pml::InterceptionError().c_str());
}

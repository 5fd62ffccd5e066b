/*
 * Builds into a plug-in library whose TModuleRegistration object, made at load, registers its own
 * string table with the module list. Its two exported C functions hand back the module instance
 * and a TResStringRec set to the identifier asked for.
 */
#include "TestPlugin.h"

#include <iterator>

namespace {

const rtl::TStringTableEntry Entries[] = {
    {PluginStringOne, 10, "plugin one"},
    {PluginStringTwo, 30, "plugin two, beyond eight bytes"},
};
const rtl::TStringTable Table{Entries, std::size(Entries)};

rtl::HINSTANCE Instance = rtl::ModuleHInstance();
rtl::TLibModule Module{nullptr, rtl::ModuleHInstance(), nullptr, &Table};
rtl::TModuleRegistration Registration(&Module);

rtl::TResStringRec ResString{&Instance, 0};

} // namespace

extern "C" __attribute__((visibility("default"))) rtl::HINSTANCE PluginInstance()
{
    return rtl::ModuleHInstance();
}

extern "C" __attribute__((visibility("default"))) const rtl::TResStringRec* PluginResString(unsigned Identifier)
{
    // The one static record is shared, so each call overwrites the Identifier that a pointer from
    // an earlier call shows.
    ResString.Identifier = Identifier;
    return &ResString;
}

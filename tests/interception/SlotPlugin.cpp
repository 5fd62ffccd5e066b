// A plug-in with its own copy of the patcher. It replaces its own slots of
// slot_target, as a module that carries the translator unit does.
#include "SlotTarget.h"

#include <Pml/ImportSlots.h>

#include <string>
#include <vector>

namespace {

struct TPluginState {
    Pml::TImportSlots Found;
    std::vector<void*> Saved;
    std::string Error;
};

TPluginState& State()
{
    static TPluginState state;
    return state;
}

int Replacement(int Value)
{
    return Value + PluginReplacementOffset;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) const char* slot_plugin_path()
{
    return State().Found.ModulePath.c_str();
}

__attribute__((visibility("default"))) int slot_plugin_call(int Value)
{
    return slot_target(Value);
}

// Each returns "" on success, else the patcher's message.
__attribute__((visibility("default"))) const char* slot_plugin_arm()
{
    TPluginState& state = State();
    state.Error = Pml::FindImportSlots(reinterpret_cast<const void*>(&slot_plugin_call), "slot_target",
                                       "SLOTTARGET_1.0", state.Found)
                      .Text;
    for (std::size_t i = 0; state.Error.empty() && i < state.Found.Slots.size(); ++i) {
        state.Saved.push_back(*state.Found.Slots[i]);
        state.Error = Pml::WriteImportSlot(state.Found.Slots[i], reinterpret_cast<void*>(&Replacement)).Text;
    }
    return state.Error.c_str();
}

__attribute__((visibility("default"))) const char* slot_plugin_disarm()
{
    TPluginState& state = State();
    state.Error.clear();
    for (std::size_t i = 0; state.Error.empty() && i < state.Saved.size(); ++i)
        state.Error = Pml::WriteImportSlot(state.Found.Slots[i], state.Saved[i]).Text;
    state.Saved.clear();
    return state.Error.c_str();
}

} // extern "C"

#include "SlotTarget.h"

namespace {
int ModuleMarker;
}

extern "C" {

// Taking the address gives this library a GLOB_DAT slot, which the loader
// binds to an executable's canonical PLT entry when there is one.
int slot_pointer_call(int Value)
{
    int (*volatile function)(int) = &slot_target;
    return function(Value);
}

const void* slot_pointer_module()
{
    return &ModuleMarker;
}

} // extern "C"

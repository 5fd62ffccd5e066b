/*
 * A second module that calls slot_target and exposes an address inside itself.
 */
#include "SlotTarget.h"

namespace {
int ModuleMarker;
}

extern "C" {

int slot_caller_call(int Value)
{
    return slot_target(Value);
}

const void* slot_caller_module()
{
    return &ModuleMarker;
}

} // extern "C"

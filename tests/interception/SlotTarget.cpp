#include "SlotTarget.h"

extern "C" {

int slot_target(int Value)
{
    return Value + TargetOffset;
}
int slot_lazy_target(int Value)
{
    return Value + TargetOffset;
}

// Hidden aliases bind inside the library, so their addresses are the
// functions themselves even where an executable exports a canonical PLT
// entry under the public name.
__attribute__((visibility("hidden"))) int slot_target_local(int) __attribute__((alias("slot_target")));
__attribute__((visibility("hidden"))) int slot_lazy_target_local(int) __attribute__((alias("slot_lazy_target")));

void* slot_target_address()
{
    return reinterpret_cast<void*>(&slot_target_local);
}
void* slot_lazy_target_address()
{
    return reinterpret_cast<void*>(&slot_lazy_target_local);
}

} // extern "C"

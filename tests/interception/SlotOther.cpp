#include "SlotTarget.h"

// Exported as slot_target@SLOTOTHER_1.0 and not as the default version, so a
// plain reference to slot_target never binds here, whatever the link order.
extern "C" int slot_other_definition(int Value)
{
    return Value + OtherOffset;
}
__asm__(".symver slot_other_definition, slot_target@SLOTOTHER_1.0");

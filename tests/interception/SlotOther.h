// libslotother.so defines a function named slot_target too, under version
// SLOTOTHER_1.0. A module reaches it under another name, so that it can
// import both libraries' slot_target at once.
#pragma once

extern "C" int slot_other_target(int Value);
__asm__(".symver slot_other_target, slot_target@SLOTOTHER_1.0");

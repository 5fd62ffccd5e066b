// The functions of the test libraries whose import slots the tests replace.
// Each returns its argument plus a number of its own, so a result tells
// which function ran: 1000 the target, 2000 a test's replacement, 3000 the
// other library's same-named function, 4000 the plug-in's replacement.
#pragma once

extern "C" {

// libslottarget.so, version SLOTTARGET_1.0.
int slot_target(int Value);
int slot_lazy_target(int Value); // called by the lazy-binding test only, so its slot starts unbound
// The functions' own addresses, taken inside the library where no other
// module's entry for them can stand in.
void* slot_target_address();
void* slot_lazy_target_address();

// Other modules that use slot_target: libslotcaller.so calls it,
// libslotpointer.so calls it through its address (GNU ld then gives the
// library one GLOB_DAT slot for both). Each *_module function returns an
// address inside its library: in a non-PIE executable, &slot_caller_call
// would be the executable's own PLT entry.
int slot_caller_call(int Value);
const void* slot_caller_module();
int slot_pointer_call(int Value);
const void* slot_pointer_module();

} // extern "C"

constexpr int TargetOffset = 1000;
constexpr int ReplacementOffset = 2000;
constexpr int OtherOffset = 3000;
constexpr int PluginReplacementOffset = 4000;

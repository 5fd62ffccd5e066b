// The translator unit is compiled into every module that uses it (the
// executable or a plug-in). Its symbols are hidden, so each module keeps its
// own list of translators and its own interception, and a plug-in never binds
// to the executable's copy or the reverse.
#pragma once

#define PML_HIDDEN __attribute__((visibility("hidden")))

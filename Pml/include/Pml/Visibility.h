// The translator unit is compiled into every module that uses it (the
// executable or a plug-in). Its symbols are hidden, so each module keeps its
// own list of translators and its own interception, and a plug-in never binds
// to the executable's copy or the reverse.
#pragma once

#include <rtl/Modules.h>

#define PML_HIDDEN RTL_MODULE_LOCAL

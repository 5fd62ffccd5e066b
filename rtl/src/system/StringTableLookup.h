// Loading a string from a module's string table, shared by LoadStringA and
// LoadResString. Hidden, so the run time's own loads never pass through an
// import slot that a module may have redirected.
#pragma once

#include <rtl/Modules.h>

namespace rtl {

// LoadStringA's contract: copies at most BufferMax - 1 bytes and a zero
// byte; returns the count, 0 for a missing module or string. Allocates
// nothing.
RTL_MODULE_LOCAL int LoadTableString(HINSTANCE Instance, UINT Identifier, char* Buffer, int BufferMax);

} // namespace rtl

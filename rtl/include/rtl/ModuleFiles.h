// The files loaded modules come from: the executable and the shared
// libraries (DLLs) of the process. Safe on any thread.
#pragma once

#include <rtl/Types.h>

#include <string>

namespace rtl {

// The full path of the file module Module was loaded from; null stands for
// the executable. Empty when Module is no loaded module's handle. Never cut,
// however long the path.
//
// On Windows it is the system's name (GetModuleFileNameA) in the ANSI code
// page. On POSIX systems a module's handle is an address inside it: the
// executable's path is the kernel's (/proc/self/exe, links resolved), a
// shared library's the loader's name for it, made absolute when the loader
// kept it relative.
std::string ModuleFileName(HINSTANCE Module);

// The full path of the loaded module whose image holds Address, as
// ModuleFileName gives it; empty when no module holds Address (the stack,
// the heap).
std::string ModuleFileNameOf(const void* Address);

} // namespace rtl

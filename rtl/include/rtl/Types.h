// Basic types shared by the platform layer: the Win32 handle and integer
// types that the translator unit and applications use.
#pragma once

#include <cstdint>

#if defined(_WIN32)

// On Windows they are the system's own types, declared as <windows.h>
// declares them (it defines STRICT), so that code including both sees one
// type of each. A module handle is the module's base address.
struct HINSTANCE__;

namespace rtl {

using HINSTANCE = ::HINSTANCE__*;
using HMODULE = HINSTANCE;

using UINT = unsigned int;
using DWORD = unsigned long;
using BOOL = int;
using LPSTR = char*;
using LPCSTR = const char*;
// A UTF-16 unit, as the wide functions take it.
using WCHAR = wchar_t;
static_assert(sizeof(WCHAR) == 2);

} // namespace rtl

#else

namespace rtl {

// A module handle identifies one loaded module (the executable or a shared
// library built with the run time). It is the address of that module's own
// hidden __dso_handle, so it is unique per module and known at load time.
struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;
using HMODULE = HINSTANCE;

using UINT = unsigned int;
using DWORD = std::uint32_t;
using BOOL = int;
using LPSTR = char*;
using LPCSTR = const char*;
// A UTF-16 unit, as the wide functions take it (wchar_t has 32 bits here).
using WCHAR = char16_t;

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

} // namespace rtl

#endif

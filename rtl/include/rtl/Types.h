// Basic types shared by the platform layer: the Win32-like handle and integer
// types that the translator unit and applications use.
#pragma once

#include <cstdint>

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

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

} // namespace rtl

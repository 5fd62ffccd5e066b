// The Win32 calls the translator and its tools use: LoadStringA,
// LoadStringW, GetModuleFileNameA, VirtualProtect, GetACP, WinExec and their
// constants.
// On Windows they are the system's own, from <windows.h>. Elsewhere the
// platform layer implements them with the same names, C linkage and
// contracts, so a module imports them through slots named after them, and
// code written for one system compiles on the other.
#pragma once

#include <rtl/Types.h>

#if defined(_WIN32)

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#else

// The calling convention of the system's functions: only 32-bit Windows has
// one of its own.
#define WINAPI

// Page protections for VirtualProtect.
constexpr rtl::DWORD PAGE_NOACCESS = 0x01;
constexpr rtl::DWORD PAGE_READONLY = 0x02;
constexpr rtl::DWORD PAGE_READWRITE = 0x04;
constexpr rtl::DWORD PAGE_EXECUTE = 0x10;
constexpr rtl::DWORD PAGE_EXECUTE_READ = 0x20;
constexpr rtl::DWORD PAGE_EXECUTE_READWRITE = 0x40;

// Show values of WinExec.
constexpr rtl::UINT SW_HIDE = 0;
constexpr rtl::UINT SW_SHOWNORMAL = 1;

// Results of WinExec below 32.
constexpr rtl::UINT ERROR_FILE_NOT_FOUND = 2;
constexpr rtl::UINT ERROR_PATH_NOT_FOUND = 3;
constexpr rtl::UINT ERROR_BAD_FORMAT = 11;

extern "C" {

// Copies string Identifier of the string table of module Instance into
// Buffer: at most BufferMax - 1 bytes, then a zero byte. Returns the number
// of bytes copied without the zero byte; 0 when the module or the string does
// not exist (Buffer then holds an empty string), or when Buffer is null or
// BufferMax is below 1 (nothing is written). Allocates nothing.
int LoadStringA(rtl::HINSTANCE Instance, rtl::UINT Identifier, char* Buffer, int BufferMax);

// The same string as UTF-16, converted from the process's ANSI code page
// (bytes that are no character of it become U+FFFD): at most BufferMax - 1
// units, then a zero. Returns the number of units copied. With BufferMax 0,
// Buffer is taken as a const WCHAR** and receives a read-only pointer to the
// whole text, which is not terminated and stays valid while the module is
// loaded; the result is its length. 0 when the module or the string does not
// exist, or when Buffer is null.
int LoadStringW(rtl::HINSTANCE Instance, rtl::UINT Identifier, rtl::WCHAR* Buffer, int BufferMax);

// Copies the full path of module Module (null: the executable) into
// Filename, cut to Size - 1 bytes plus a zero byte. Returns the number of
// bytes copied, 0 when the module is unknown.
rtl::DWORD GetModuleFileNameA(rtl::HMODULE Module, char* Filename, rtl::DWORD Size);

// Sets the protection of the pages that hold Address .. Address + Size - 1
// and stores the protection that the first of them had before in
// *OldProtect (read from /proc/self/maps). Returns FALSE, setting errno, when
// the pages cannot be found or changed.
rtl::BOOL VirtualProtect(void* Address, unsigned long Size, rtl::DWORD NewProtect, rtl::DWORD* OldProtect);

// The code page of the user's locale: 65001 for UTF-8, 1252 for CP1252,
// 28591 for ISO-8859-1 and so on; 20127 (US-ASCII) for the C locale. The
// Hebrew and Arabic single-byte sets (ISO-8859-8, ISO-8859-6) give 1255 and
// 1256, the code pages those locales have on Windows.
rtl::UINT GetACP();

// Starts the program of CmdLine (rtl/CommandLine.h: split into arguments,
// no shell, the program searched beside the running program, in the current
// directory, then along PATH) and returns at once, above 31 when it started;
// ERROR_FILE_NOT_FOUND when there is no such program, ERROR_BAD_FORMAT when
// it cannot be executed, 0 when no process could be made. The child is
// reaped when it ends. CmdShow is accepted for the classic signature; the
// started program's windows are its own business.
rtl::UINT WinExec(const char* CmdLine, rtl::UINT CmdShow);

} // extern "C"

#endif

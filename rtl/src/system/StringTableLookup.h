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

#if !defined(_WIN32)
// LoadStringW's contract over the tables the string-table compiler makes
// (Windows has user32's): the bytes converted from the ANSI code page.
// Allocates only for a text longer than 4096 units, and on the first load
// of a string with BufferMax 0, which keeps a UTF-16 copy until its module
// goes (ForgetWideTexts). Any thread.
RTL_MODULE_LOCAL int LoadTableStringW(HINSTANCE Instance, UINT Identifier, WCHAR* Buffer, int BufferMax);
#endif

// Frees the UTF-16 copies that LoadStringW made of the strings of Table,
// whose module is going; nothing to do where the system loads strings.
RTL_MODULE_LOCAL void ForgetWideTexts(const TStringTable* Table);

} // namespace rtl

/*
 * Holds a library loaded by LoadLibraryW until the TLibrary is destroyed; a failed load throws
 * with the system's error text.
 */
#include <rtl/Library.h>

#include <rtl/WinApi.h>

#include "system/WindowsText.h"

namespace rtl {

TLibrary::TLibrary(const std::string& FileName)
{
    FHandle = ::LoadLibraryW(WideName(FileName).c_str());
    if (FHandle == nullptr)
        throw ELibraryError("Cannot load " + FileName + ": " + SysErrorMessage(GetLastOSError()));
}

TLibrary::~TLibrary()
{
    if (FHandle != nullptr)
        ::FreeLibrary(static_cast<HMODULE>(FHandle));
}

void* TLibrary::Symbol(const char* Name) const
{
    // Null when Name is not exported; the function pointer is cast to void*.
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(FHandle), Name));
}

} // namespace rtl

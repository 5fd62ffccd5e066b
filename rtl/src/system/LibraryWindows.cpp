#include <rtl/Library.h>

#include <rtl/WinApi.h>

#include "system/WindowsText.h"

#include <utility>

namespace rtl {

TLibrary::TLibrary(const std::string& FileName) : FFileName(FileName)
{
    FHandle = ::LoadLibraryW(WideName(FileName).c_str());
    if (FHandle == nullptr)
        throw ELibraryError("Cannot load " + FileName + ": " + SysErrorMessage(static_cast<int>(::GetLastError())));
}

TLibrary::~TLibrary()
{
    if (FHandle != nullptr)
        ::FreeLibrary(static_cast<HMODULE>(FHandle));
}

void* TLibrary::Symbol(const char* Name) const
{
    return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(FHandle), Name));
}

void TLibrary::Unload()
{
    if (!::FreeLibrary(static_cast<HMODULE>(std::exchange(FHandle, nullptr))))
        throw ELibraryError("Cannot unload " + FFileName + ": " + SysErrorMessage(static_cast<int>(::GetLastError())));
}

bool IsLibraryLoaded(const std::string& FileName)
{
    return ::GetModuleHandleW(WideName(FileName).c_str()) != nullptr;
}

} // namespace rtl

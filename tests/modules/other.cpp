/*
 * Loads this DLL's own strings two ways: LoadResString with one of its records, with any unknown
 * identifier falling back to IDS_MODULE's, and LoadStringA with its module handle.
 */
#include "other.h"
#include "ids.h"
#include "other_res.h"

#include <rtl/Modules.h>
#include <rtl/WinApi.h>

std::string OtherLoadResString(unsigned Identifier)
{
    switch (Identifier) {
    case IDS_CANCEL:
        return LoadResString(&ResStr_IDS_CANCEL);
    case IDS_SAVE:
        return LoadResString(&ResStr_IDS_SAVE);
    default:
        return LoadResString(&ResStr_IDS_MODULE);
    }
}

std::string OtherLoadStringA(unsigned Identifier)
{
    char buffer[256];
    const int len = LoadStringA(rtl::ModuleHInstance(), Identifier, buffer, sizeof buffer);
    return std::string(buffer, static_cast<std::size_t>(len));
}

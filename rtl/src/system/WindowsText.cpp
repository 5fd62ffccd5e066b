/*
 * Converts names from the ANSI code page to UTF-16. One MultiByteToWideChar call measures the
 * result, and a second fills a string of that size.
 */
#include "system/WindowsText.h"

#include <rtl/WinApi.h>

namespace rtl {

std::wstring WideName(const std::string& Name)
{
    if (Name.empty())
        return std::wstring();
    const int length = ::MultiByteToWideChar(CP_ACP, 0, Name.data(), static_cast<int>(Name.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, Name.data(), static_cast<int>(Name.size()), wide.data(), length);
    return wide;
}

} // namespace rtl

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

std::string SystemErrorText(unsigned long Code)
{
    char buffer[512];
    DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Code, 0,
                                    buffer, sizeof buffer, nullptr);
    while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r' || buffer[length - 1] == ' '))
        --length;
    if (length == 0)
        return "error " + std::to_string(Code);
    return std::string(buffer, length);
}

} // namespace rtl

/*
 * Maps a system error code to the text FormatMessageA gives, with trailing line breaks and spaces
 * trimmed, or "error N" when the system has none; GetLastOSError reads the calling thread's last
 * error.
 */
#include <rtl/SysUtils.h>

#include <rtl/WinApi.h>

namespace rtl {

std::string SysErrorMessage(int ErrorCode)
{
    char buffer[512];
    DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                    static_cast<DWORD>(ErrorCode), 0, buffer, sizeof buffer, nullptr);
    while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r' || buffer[length - 1] == ' '))
        --length;
    if (length == 0)
        return "error " + std::to_string(ErrorCode);
    return std::string(buffer, length);
}

int GetLastOSError()
{
    return static_cast<int>(::GetLastError());
}

} // namespace rtl

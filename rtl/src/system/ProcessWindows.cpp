#include "system/Process.h"

#include <rtl/WinApi.h>

namespace rtl {

std::string ExecutablePath()
{
    // The path may be longer than MAX_PATH; the call cuts it silently, so the
    // buffer grows until the path fits.
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return std::string();
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace rtl

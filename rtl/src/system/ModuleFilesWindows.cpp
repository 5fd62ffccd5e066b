#include <rtl/ModuleFiles.h>

#include <rtl/WinApi.h>

namespace rtl {

std::string ModuleFileName(HINSTANCE Module)
{
    // The path may be longer than MAX_PATH; the call cuts it silently, so the
    // buffer grows until the path fits. Paths end at 32767 UTF-16 units, at
    // most four bytes each in any code page: a larger buffer means the call
    // fails in some other way.
    std::string path(MAX_PATH, '\0');
    while (path.size() <= 4 * 32768) {
        const DWORD length = ::GetModuleFileNameA(Module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return std::string();
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
    return std::string();
}

std::string ModuleFileNameOf(const void* Address)
{
    HMODULE module = nullptr;
    const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    if (!::GetModuleHandleExA(flags, static_cast<LPCSTR>(Address), &module))
        return std::string();
    return ModuleFileName(module);
}

} // namespace rtl

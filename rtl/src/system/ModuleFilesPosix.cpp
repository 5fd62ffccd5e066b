#include <rtl/ModuleFiles.h>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

namespace rtl {

namespace {

// The target of the link /proc/self/exe. readlink cuts silently, so the
// buffer grows until the target fits with room to spare.
std::string ExecutablePath()
{
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length <= 0)
            return std::string();
        if (static_cast<std::size_t>(length) < path.size()) {
            path.resize(static_cast<std::size_t>(length));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

std::string ModuleFileNameOf(const void* Address)
{
    Dl_info info{};
    link_map* map = nullptr;
    if (::dladdr1(Address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || map == nullptr)
        return std::string();
    // The loader names the main program "" (or by argv[0] in dladdr's
    // answer), so its path comes from the kernel instead.
    if (map->l_name == nullptr || map->l_name[0] == '\0')
        return ExecutablePath();
    if (map->l_name[0] == '/')
        return map->l_name;
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(map->l_name, nullptr), &std::free);
    return resolved != nullptr ? std::string(resolved.get()) : std::string(map->l_name);
}

std::string ModuleFileName(HINSTANCE Module)
{
    return Module == nullptr ? ExecutablePath() : ModuleFileNameOf(Module);
}

} // namespace rtl

// Small helpers of the import-slot tests. They look at the process from
// outside the patcher (/proc/self, dladdr), so a test does not check the
// patcher with its own code.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include <dlfcn.h>
#include <unistd.h>

namespace SlotTest {

inline std::string SelfPath()
{
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

inline std::string AddressText(const void* Address)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", Address);
    return text;
}

// The "rwx" permissions of the mapping that holds Address, "" when unmapped.
inline std::string PagePermissions(const void* Address)
{
    const auto address = reinterpret_cast<std::uintptr_t>(Address);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long start = 0, end = 0;
        char perms[5] = "";
        if (std::sscanf(line.c_str(), "%lx-%lx %4s", &start, &end, perms) == 3 && address >= start && address < end)
            return std::string(perms, 3);
    }
    return "";
}

// The load address of the module that holds Address, null when none does.
inline const void* ModuleBase(const void* Address)
{
    Dl_info info{};
    return ::dladdr(Address, &info) != 0 ? info.dli_fbase : nullptr;
}

template <typename Function>
const void* AddressOf(Function* F)
{
    return reinterpret_cast<const void*>(F);
}

} // namespace SlotTest

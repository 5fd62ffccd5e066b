// Script files for the parser tests, held in memory.
#pragma once

#include "SourceFiles.h"

#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <system_error>

class TMemoryFileSystem final : public pmlrc::TFileSystem {
public:
    std::map<std::string, std::string> Files;
    std::set<std::string> Unreadable; // exist, but reading them fails with EACCES

    std::optional<std::string> Read(const std::string& Path) override
    {
        if (Unreadable.contains(Path))
            throw std::system_error(EACCES, std::generic_category());
        const auto found = Files.find(Path);
        if (found == Files.end())
            return std::nullopt;
        return found->second;
    }
};

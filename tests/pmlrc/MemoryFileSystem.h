// Script files for the parser tests, held in memory.
#pragma once

#include "SourceFiles.h"

#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <vector>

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

    // The files and folders just below Directory ("" for the top).
    std::vector<std::string> List(const std::string& Directory) override
    {
        const std::string prefix = Directory.empty() ? "" : Directory.ends_with('/') ? Directory : Directory + "/";
        std::set<std::string> names;
        for (const auto& [path, bytes] : Files)
            if (path.starts_with(prefix) && path.size() > prefix.size())
                names.insert(path.substr(prefix.size(), path.find('/', prefix.size()) - prefix.size()));
        return {names.begin(), names.end()};
    }
};

// A fresh directory for one test, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>

namespace pmltest {

class TTempDir {
public:
    TTempDir()
    {
        // create_directory reports whether it made the directory, so a name
        // another test took is passed over.
        std::random_device random;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::filesystem::path path = base / ("pml_test_" + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(path, error)) {
                FPath = path;
                return;
            }
        }
        throw std::runtime_error("cannot create a temporary directory in " + base.string());
    }
    ~TTempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(FPath, ignored);
    }
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    std::string File(const std::string& Name) const { return (FPath / Name).string(); }

    // The names of the directory's entries (temporary files included).
    std::set<std::string> Entries(const std::string& Subdirectory = {}) const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(FPath / Subdirectory))
            names.insert(entry.path().filename().string());
        return names;
    }

private:
    std::filesystem::path FPath;
};

} // namespace pmltest

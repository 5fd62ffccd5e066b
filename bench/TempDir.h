// A temporary directory that is removed with everything in it when the
// object goes.
#pragma once

#include <filesystem>

namespace PmlBench {

class TTempDir {
public:
    // Creates a fresh directory under the system's temporary directory.
    // Throws std::filesystem::filesystem_error when it cannot.
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

} // namespace PmlBench

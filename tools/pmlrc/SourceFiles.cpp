/*
 * Reads script files from disk and lists directories for the case-blind include search. Read tells
 * a missing file (no value) apart from one that exists but cannot be read (std::system_error).
 * List returns entry names, and stops quietly on any error.
 */
#include "SourceFiles.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace pmlrc {

namespace {

[[noreturn]] void ThrowErrno(int Error)
{
    throw std::system_error(Error, std::generic_category());
}

} // namespace

std::optional<std::string> TDiskFileSystem::Read(const std::string& Path)
{
    std::error_code status;
    // A directory is refused before fopen, so it is never read as bytes. The error_code form of
    // the check does not throw; a failed check counts as not a directory.
    if (std::filesystem::is_directory(Path, status))
        ThrowErrno(EISDIR);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(Path.c_str(), "rb"), &std::fclose);
    if (file == nullptr) {
        // ENOTDIR covers a path that goes through a regular file, as "a.rc/x.h" does. It counts as
        // absent, so the search goes on to the next directory.
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        ThrowErrno(errno);
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
        bytes.append(buffer, got);
        // A short read means end of file or an error, and ferror tells which. When errno was not
        // set, EIO stands in.
        if (got < sizeof buffer) {
            if (std::ferror(file.get()))
                ThrowErrno(errno != 0 ? errno : EIO);
            return bytes;
        }
    }
}

std::vector<std::string> TDiskFileSystem::List(const std::string& Directory)
{
    std::vector<std::string> names;
    std::error_code error;
    // "" becomes "." because an empty path cannot be iterated. An error ends the loop, so List
    // returns the names gathered before it, often none.
    for (std::filesystem::directory_iterator entry(Directory.empty() ? "." : Directory, error), end;
         !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename().string());
    return names;
}

// The system's own rules: Windows takes '\\' and '/' and drive letters.
std::string ParentDirectory(const std::string& Path)
{
    return std::filesystem::path(Path).parent_path().string();
}

std::string JoinPath(const std::string& Directory, const std::string& Name)
{
    // An empty Directory returns Name as it is, with no "./" in front. With an absolute Name,
    // operator/ drops Directory.
    if (Directory.empty())
        return Name;
    return (std::filesystem::path(Directory) / Name).string();
}

} // namespace pmlrc

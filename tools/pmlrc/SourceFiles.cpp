#include "SourceFiles.h"

#include <rtl/FileDescriptor.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pmlrc {

namespace {

[[noreturn]] void ThrowErrno(int Error)
{
    throw std::system_error(Error, std::generic_category());
}

} // namespace

std::optional<std::string> TDiskFileSystem::Read(const std::string& Path)
{
    const rtl::TFileDescriptor file(::open(Path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        ThrowErrno(errno);
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0)
        ThrowErrno(errno);
    if (S_ISDIR(status.st_mode))
        ThrowErrno(EISDIR);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno);
        }
        if (got == 0)
            return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

std::vector<std::string> TDiskFileSystem::List(const std::string& Directory)
{
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(Directory.empty() ? "." : Directory, error), end;
         !error && entry != end; entry.increment(error))
        names.push_back(entry->path().filename().string());
    return names;
}

std::string ParentDirectory(const std::string& Path)
{
    const std::size_t slash = Path.rfind('/');
    if (slash == std::string::npos)
        return "";
    return slash == 0 ? "/" : Path.substr(0, slash);
}

std::string JoinPath(const std::string& Directory, const std::string& Name)
{
    if (Directory.empty() || Name.starts_with('/'))
        return Name;
    return Directory.ends_with('/') ? Directory + Name : Directory + "/" + Name;
}

} // namespace pmlrc

#include "OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pmlrc {

namespace {

[[noreturn]] void ThrowWriteError(const std::string& Path, int Error)
{
    throw EOutputError(Path + ": cannot write file: " + std::strerror(Error));
}

mode_t NewFileMode(const std::string& Path)
{
    struct stat existing {};
    if (::stat(Path.c_str(), &existing) == 0)
        return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

// The temporary file is not flushed to disk before the rename: a generated
// file that a crash leaves empty is made again by the next build, and builds
// should not wait for the disk.
TPendingFile::TPendingFile(std::string Path, std::string_view Contents) : FPath(std::move(Path))
{
    std::vector<char> name(FPath.begin(), FPath.end());
    const char suffix[] = ".tmp.XXXXXX";
    name.insert(name.end(), suffix, suffix + sizeof suffix);
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        ThrowWriteError(FPath, errno);
    FTemporaryPath = name.data();

    int error = ::fchmod(fd, NewFileMode(FPath)) == 0 ? 0 : errno;
    for (std::size_t written = 0; error == 0 && written < Contents.size();) {
        const ssize_t done = ::write(fd, Contents.data() + written, Contents.size() - written);
        if (done >= 0)
            written += static_cast<std::size_t>(done);
        else if (errno != EINTR)
            error = errno;
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        ::unlink(FTemporaryPath.c_str());
        ThrowWriteError(FPath, error);
    }
}

TPendingFile::~TPendingFile()
{
    if (!FTemporaryPath.empty())
        ::unlink(FTemporaryPath.c_str());
}

void TPendingFile::Commit()
{
    if (::rename(FTemporaryPath.c_str(), FPath.c_str()) != 0)
        ThrowWriteError(FPath, errno);
    FTemporaryPath.clear();
}

} // namespace pmlrc

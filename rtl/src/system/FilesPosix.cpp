#include <rtl/Files.h>

#include <rtl/SysUtils.h>

#include "system/FileDescriptorPosix.h"
#include "system/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

namespace rtl {

namespace {

// The file a write to FileName really changes: symbolic links are followed,
// so replacing the file keeps the link and updates what it points at. A
// dangling link yields its (missing) target, which the write then creates.
// Returns 0, or the errno value of the failure.
int ResolveLinks(const std::string& FileName, std::string& Target)
{
    Target = FileName;
    for (int depth = 0; depth < 40; ++depth) {
        struct stat info {};
        if (::lstat(Target.c_str(), &info) != 0)
            return errno == ENOENT ? 0 : errno;
        if (!S_ISLNK(info.st_mode))
            return 0;
        char link[PATH_MAX];
        const ssize_t length = ::readlink(Target.c_str(), link, sizeof link);
        if (length < 0)
            return errno;
        if (static_cast<std::size_t>(length) >= sizeof link)
            return ENAMETOOLONG;
        std::string next(link, static_cast<std::size_t>(length));
        Target = next.front() == PathDelim ? next : ExtractFilePath(Target) + next;
    }
    return ELOOP;
}

// The process's file mode creation mask, as the kernel reports it (the
// "Umask:" line of /proc/self/status, in octal). umask() would tell it only
// by changing it, and files other threads create meanwhile would get the
// wrong mode. Where the kernel does not report it, 022, the mask nearly
// every system starts with.
mode_t FileCreationMask()
{
    constexpr mode_t Usual = 022;
    TFileDescriptor status(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
    if (!status.IsOpen())
        return Usual;
    std::string text;
    char chunk[1024];
    for (;;) {
        const ssize_t got = ::read(status.Get(), chunk, sizeof chunk);
        if (got > 0)
            text.append(chunk, static_cast<std::size_t>(got));
        else if (got == 0 || errno != EINTR)
            break;
    }
    const std::string::size_type line = text.find("\nUmask:");
    if (line == std::string::npos)
        return Usual;
    const char* digits = text.c_str() + line + 7;
    char* end = nullptr;
    const unsigned long mask = std::strtoul(digits, &end, 8);
    return end != digits && mask <= 0777 ? static_cast<mode_t>(mask) : Usual;
}

int WriteAll(int Fd, std::string_view Data)
{
    while (!Data.empty()) {
        const ssize_t written = ::write(Fd, Data.data(), Data.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        Data.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

} // namespace

struct TFileReplacement::TSystemState {
    std::string FileName;
    std::string Target; // FileName with its links followed
    std::string Directory;
    mode_t Mode = 0;
    TFileDescriptor File;
    std::string TemporaryName; // empty before it exists and once it has replaced Target
};

TFileReplacement::TFileReplacement(const std::string& FileName) : FSystem(std::make_unique<TSystemState>())
{
    FSystem->FileName = FileName;
}

TFileReplacement::~TFileReplacement()
{
    if (!FSystem->TemporaryName.empty())
        ::unlink(FSystem->TemporaryName.c_str());
}

int TFileReplacement::Prepare()
{
    TSystemState& state = *FSystem;
    if (const int error = ResolveLinks(state.FileName, state.Target))
        return error;
    struct stat old {};
    state.Mode = ::stat(state.Target.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0666 & ~FileCreationMask();
    state.Directory = ExtractFilePath(state.Target);
    return 0;
}

int TFileReplacement::CreateTemporary()
{
    TSystemState& state = *FSystem;
    std::string name = state.Directory + "." + ExtractFileName(state.Target) + ".XXXXXX";
    state.File = TFileDescriptor(::mkostemp(name.data(), O_CLOEXEC));
    if (!state.File.IsOpen())
        return errno;
    state.TemporaryName = std::move(name);
    return ::fchmod(state.File.Get(), state.Mode) == 0 ? 0 : errno;
}

int TFileReplacement::Write(std::string_view Data)
{
    return WriteAll(FSystem->File.Get(), Data);
}

int TFileReplacement::Flush()
{
    if (::fsync(FSystem->File.Get()) != 0)
        return errno;
    return FSystem->File.Close() == 0 ? 0 : errno;
}

int TFileReplacement::Replace()
{
    if (::rename(FSystem->TemporaryName.c_str(), FSystem->Target.c_str()) != 0)
        return errno;
    FSystem->TemporaryName.clear();
    return 0;
}

void TFileReplacement::Finish()
{
    // fsync of the directory makes the rename durable.
    const std::string& directory = FSystem->Directory;
    TFileDescriptor dir(::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.IsOpen())
        ::fsync(dir.Get());
}

std::string NewFilesRefusedIn(const std::string& Directory)
{
    if (::access(Directory.c_str(), W_OK | X_OK) == 0)
        return {};
    const int error = errno;
    return error == EACCES || error == EROFS || error == EPERM ? SysErrorMessage(error) : std::string();
}

bool FileExists(const std::string& FileName)
{
    struct stat info {};
    return ::stat(FileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace rtl

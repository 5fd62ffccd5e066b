#include <rtl/Files.h>

#include "system/FileDescriptorPosix.h"
#include <rtl/SysUtils.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

namespace rtl {

namespace {

TFileFaultHook FileFaultHook = nullptr;

// Removes the temporary file unless the rename consumed it.
class TTemporaryFile {
public:
    explicit TTemporaryFile(std::string Name) : FName(std::move(Name)) {}
    ~TTemporaryFile()
    {
        if (!FName.empty())
            ::unlink(FName.c_str());
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    const std::string& Name() const { return FName; }
    void Release() { FName.clear(); }

private:
    std::string FName;
};

[[noreturn]] void ThrowCreateError(const std::string& FileName, int Error)
{
    throw EFCreateError("Cannot create file \"" + FileName + "\". " + SysErrorMessage(Error));
}

// Runs the test hook for Step; the errno value it asks for, or 0.
int InjectedFault(const char* Step)
{
    return FileFaultHook != nullptr ? FileFaultHook(Step) : 0;
}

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

mode_t NewFileMode()
{
    // umask can only be read by setting it; the process is single-threaded,
    // so nobody sees the moment it is zero.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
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

// Makes the rename itself durable. A directory that cannot be synced does
// not fail the write: the data is already in place.
void SyncDirectory(const std::string& Directory)
{
    TFileDescriptor dir(::open(Directory.empty() ? "." : Directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.IsOpen())
        ::fsync(dir.Get());
}

} // namespace

void WriteFileAtomic(const std::string& FileName, std::string_view Data)
{
    std::string target;
    if (const int linkError = ResolveLinks(FileName, target))
        ThrowCreateError(FileName, linkError);

    struct stat old {};
    const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();

    // The temporary file sits in the target's directory, so the rename
    // stays within one file system and replaces the target in one step.
    const std::string directory = ExtractFilePath(target);
    if (const int createFault = InjectedFault("create"))
        ThrowCreateError(FileName, createFault);
    std::string temporaryName = directory + "." + ExtractFileName(target) + ".XXXXXX";
    TFileDescriptor file(::mkostemp(temporaryName.data(), O_CLOEXEC));
    if (!file.IsOpen())
        ThrowCreateError(FileName, errno);
    TTemporaryFile temporary(std::move(temporaryName));
    if (::fchmod(file.Get(), mode) != 0)
        ThrowCreateError(FileName, errno);

    int error = InjectedFault("write");
    if (error == 0)
        error = WriteAll(file.Get(), Data);
    if (error != 0)
        ThrowCreateError(FileName, error);

    error = InjectedFault("sync");
    if (error == 0 && ::fsync(file.Get()) != 0)
        error = errno;
    if (error == 0 && file.Close() != 0)
        error = errno;
    if (error != 0)
        ThrowCreateError(FileName, error);

    error = InjectedFault("rename");
    if (error == 0 && ::rename(temporary.Name().c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0)
        ThrowCreateError(FileName, error);
    temporary.Release();

    SyncDirectory(directory);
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

void SetFileFaultHook(TFileFaultHook Hook)
{
    FileFaultHook = Hook;
}

} // namespace rtl

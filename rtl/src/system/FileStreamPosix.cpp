// TFileStream over a POSIX file descriptor.
#include <rtl/Streams.h>

#include <rtl/SysUtils.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rtl {

// Opens read-only; O_CLOEXEC keeps spawned programs from inheriting the descriptor, and a failure
// throws EFOpenError with the system's message.
TFileStream::TFileStream(const std::string& FileName) : FFileName(FileName)
{
    FHandle = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (FHandle < 0)
        throw EFOpenError("Cannot open file \"" + FileName + "\". " + SysErrorMessage(errno));
}

TFileStream::~TFileStream()
{
    ::close(static_cast<int>(FHandle));
}

// Reads until Count bytes arrive or the file ends, restarting after EINTR, so a short result means
// end of file.
std::size_t TFileStream::Read(void* Buffer, std::size_t Count)
{
    std::size_t total = 0;
    auto* bytes = static_cast<char*>(Buffer);
    while (total < Count) {
        const ssize_t read = ::read(static_cast<int>(FHandle), bytes + total, Count - total);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            throw EInOutError("Cannot read file \"" + FFileName + "\". " + SysErrorMessage(errno));
        if (read == 0)
            break;
        total += static_cast<std::size_t>(read);
    }
    return total;
}

// The file is opened read-only; Write takes nothing and reports 0 bytes.
std::size_t TFileStream::Write(const void* /*Buffer*/, std::size_t /*Count*/)
{
    return 0;
}

std::uint64_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    const int whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET
                       : Origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                          : SEEK_END;
    // Returns the new position from the start of the file; a seek that would land before the start
    // fails and throws.
    const off_t position = ::lseek(static_cast<int>(FHandle), static_cast<off_t>(Offset), whence);
    if (position < 0)
        throw EStreamError("Cannot seek in file \"" + FFileName + "\". " + SysErrorMessage(errno));
    return static_cast<std::uint64_t>(position);
}

} // namespace rtl

// TFileStream over a Windows file handle.
#include <rtl/Streams.h>

#include <rtl/SysUtils.h>

#include <algorithm>
#include <rtl/WinApi.h>

#include "system/WindowsText.h"

namespace rtl {

namespace {

// FHandle keeps the Windows handle as an integer; this turns it back.
HANDLE HandleOf(std::intptr_t Handle)
{
    return reinterpret_cast<HANDLE>(Handle);
}

} // namespace

TFileStream::TFileStream(const std::string& FileName) : FFileName(FileName)
{
    // Sharing read and write lets other processes keep the file open, even for writing, while this
    // stream reads it.
    const HANDLE handle = ::CreateFileW(WideName(FileName).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw EFOpenError("Cannot open file \"" + FileName + "\". " + SysErrorMessage(GetLastOSError()));
    FHandle = reinterpret_cast<std::intptr_t>(handle);
}

TFileStream::~TFileStream()
{
    ::CloseHandle(HandleOf(FHandle));
}

std::size_t TFileStream::Read(void* Buffer, std::size_t Count)
{
    std::size_t total = 0;
    auto* bytes = static_cast<char*>(Buffer);
    while (total < Count) {
        // ReadFile takes a DWORD count, so each call asks for at most 1 GiB: reading 3 GiB takes
        // three calls.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(Count - total, 1u << 30));
        DWORD read = 0;
        if (!::ReadFile(HandleOf(FHandle), bytes + total, chunk, &read, nullptr))
            throw EInOutError("Cannot read file \"" + FFileName + "\". " + SysErrorMessage(GetLastOSError()));
        // A successful read of 0 bytes is end of file; any shorter read before that just loops for
        // the rest.
        if (read == 0)
            break;
        total += read;
    }
    return total;
}

// The file is opened for reading only, so Write takes nothing and reports 0 bytes.
std::size_t TFileStream::Write(const void* /*Buffer*/, std::size_t /*Count*/)
{
    return 0;
}

std::uint64_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    // Any origin other than beginning or current counts from the end.
    const DWORD method = Origin == TSeekOrigin::soBeginning ? FILE_BEGIN
                         : Origin == TSeekOrigin::soCurrent ? FILE_CURRENT
                                                            : FILE_END;
    LARGE_INTEGER distance{};
    distance.QuadPart = Offset;
    LARGE_INTEGER position{};
    if (!::SetFilePointerEx(HandleOf(FHandle), distance, &position, method))
        throw EStreamError("Cannot seek in file \"" + FFileName + "\". " + SysErrorMessage(GetLastOSError()));
    // SetFilePointerEx reports the new position from the start of the file.
    return static_cast<std::uint64_t>(position.QuadPart);
}

} // namespace rtl

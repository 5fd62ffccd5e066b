/*
 * Builds the stream base's helpers on the virtual Read, Write and Seek, and implements two
 * streams: one in memory, a byte container with its own position, and a read-only file stream over
 * a POSIX descriptor. ReadBuffer and WriteBuffer turn a short transfer into an exception naming
 * the starting offset.
 */
#include <rtl/Streams.h>

#include <rtl/Files.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace rtl {

std::uint64_t TStream::Size()
{
    const std::uint64_t position = Position();
    // Size costs two seeks: one to the end, whose result is the size, and one back to where the
    // stream was.
    const std::uint64_t size = Seek(0, TSeekOrigin::soEnd);
    SetPosition(position);
    return size;
}

void TStream::ReadBuffer(void* Buffer, std::size_t Count)
{
    const std::uint64_t position = Position();
    const std::size_t read = Read(Buffer, Count);
    // The position is taken before the read, so the message names where it started, e.g. Count 10
    // with 4 bytes left gives "10 bytes wanted, 4 left".
    if (read != Count)
        throw EReadError("Stream read error at offset " + std::to_string(position) + ": " + std::to_string(Count) +
                         " bytes wanted, " + std::to_string(read) + " left");
}

void TStream::WriteBuffer(const void* Buffer, std::size_t Count)
{
    const std::uint64_t position = Position();
    if (Write(Buffer, Count) != Count)
        throw EWriteError("Stream write error at offset " + std::to_string(position));
}

std::string TStream::ReadRest()
{
    std::string rest;
    char chunk[65536];
    for (;;) {
        const std::size_t read = Read(chunk, sizeof chunk);
        rest.append(chunk, read);
        // A chunk shorter than 64 KiB ends the loop, so an empty stream gives an empty string
        // after one call.
        if (read < sizeof chunk)
            return rest;
    }
}

// --- TMemoryStream ---

std::size_t TMemoryStream::Read(void* Buffer, std::size_t Count)
{
    // Seek may leave the position past the end; reading there gives 0 bytes and leaves the
    // position where it is.
    if (FPosition >= FData.size())
        return 0;
    const std::size_t count = std::min(Count, FData.size() - FPosition);
    if (count > 0)
        std::memcpy(Buffer, FData.data() + FPosition, count);
    FPosition += count;
    return count;
}

std::size_t TMemoryStream::Write(const void* Buffer, std::size_t Count)
{
    if (Count == 0)
        return 0;
    // A position past the end leaves a gap, which resize fills with zero bytes before the new
    // bytes are copied.
    if (FData.size() < FPosition + Count)
        FData.resize(FPosition + Count);
    std::memcpy(FData.data() + FPosition, Buffer, Count);
    FPosition += Count;
    return Count;
}

std::uint64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    std::int64_t base = 0;
    if (Origin == TSeekOrigin::soCurrent)
        base = static_cast<std::int64_t>(FPosition);
    else if (Origin == TSeekOrigin::soEnd)
        base = static_cast<std::int64_t>(FData.size());
    // Positions before the start throw, while positions past the end are allowed: with 100 bytes,
    // soEnd and -120 give -20 and throw, and soEnd and +20 give 120.
    if (base + Offset < 0)
        throw EStreamError("Seek to " + std::to_string(base + Offset) + " before the start of the stream");
    FPosition = static_cast<std::size_t>(base + Offset);
    return FPosition;
}

void TMemoryStream::Clear()
{
    FData.clear();
    FPosition = 0;
}

void TMemoryStream::SetSize(std::uint64_t NewSize)
{
    FData.resize(static_cast<std::size_t>(NewSize));
    // Shrinking pulls the position back to the new end, e.g. position 50 and new size 20 give 20.
    FPosition = std::min<std::size_t>(FPosition, FData.size());
}

void TMemoryStream::LoadFromFile(const std::string& FileName)
{
    FData = ReadWholeFile(FileName);
    FPosition = 0;
}

void TMemoryStream::SaveToFile(const std::string& FileName) const
{
    WriteFileAtomic(FileName, FData);
}

// --- TFileStream ---

TFileStream::TFileStream(const std::string& FileName) : FFileName(FileName)
{
    // The file is opened read-only, and O_CLOEXEC keeps the descriptor out of any program this
    // process starts.
    FHandle = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (FHandle < 0)
        throw EFOpenError("Cannot open file \"" + FileName + "\". " + std::strerror(errno));
}

TFileStream::~TFileStream()
{
    ::close(FHandle);
}

std::size_t TFileStream::Read(void* Buffer, std::size_t Count)
{
    std::size_t total = 0;
    auto* bytes = static_cast<char*>(Buffer);
    // Reads that return less than asked are repeated and EINTR is retried, so the result falls
    // short of Count only at the end of the file.
    while (total < Count) {
        const ssize_t read = ::read(FHandle, bytes + total, Count - total);
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            throw EInOutError("Cannot read file \"" + FFileName + "\". " + std::strerror(errno));
        if (read == 0)
            break;
        total += static_cast<std::size_t>(read);
    }
    return total;
}

std::size_t TFileStream::Write(const void* /*Buffer*/, std::size_t /*Count*/)
{
    // No byte is ever written, so WriteBuffer throws EWriteError for any nonzero Count.
    return 0;
}

std::uint64_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin)
{
    const int whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET
                       : Origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                          : SEEK_END;
    const off_t position = ::lseek(FHandle, static_cast<off_t>(Offset), whence);
    if (position < 0)
        throw EStreamError("Cannot seek in file \"" + FFileName + "\". " + std::strerror(errno));
    return static_cast<std::uint64_t>(position);
}

} // namespace rtl

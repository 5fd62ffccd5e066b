#include <rtl/Streams.h>

#include <rtl/Files.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace rtl {

std::uint64_t TStream::Size()
{
    const std::uint64_t position = Position();
    const std::uint64_t size = Seek(0, TSeekOrigin::soEnd);
    SetPosition(position);
    return size;
}

void TStream::ReadBuffer(void* Buffer, std::size_t Count)
{
    const std::uint64_t position = Position();
    const std::size_t read = Read(Buffer, Count);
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
    // Read in place into a block of the size the stream tells, so a large
    // form or file costs one block of its size and no copies; what a stream
    // holds beyond that (one that grew meanwhile) comes in chunks.
    std::string rest;
    std::uint64_t position = 0;
    std::uint64_t size = 0;
    try {
        position = Position();
        size = Size();
    } catch (const EStreamError&) {
        // A pipe tells no size.
    }
    // The first chunk is read before the size is trusted: a directory opens
    // and tells a size of up to 2^63 on some file systems, but its first
    // read fails.
    char chunk[65536];
    const std::size_t first = Read(chunk, sizeof chunk);
    if (first == sizeof chunk && size > position + first) {
        rest.resize(static_cast<std::size_t>(size - position));
        std::memcpy(rest.data(), chunk, first);
        std::size_t filled = first;
        while (filled < rest.size()) {
            const std::size_t read = Read(rest.data() + filled, rest.size() - filled);
            if (read == 0)
                break;
            filled += read;
        }
        if (filled < rest.size()) {
            rest.resize(filled);
            return rest;
        }
    } else {
        rest.assign(chunk, first);
        if (first < sizeof chunk)
            return rest;
    }
    for (;;) {
        const std::size_t read = Read(chunk, sizeof chunk);
        rest.append(chunk, read);
        if (read < sizeof chunk)
            return rest;
    }
}

// --- TMemoryStream ---

std::size_t TMemoryStream::Read(void* Buffer, std::size_t Count)
{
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

} // namespace rtl

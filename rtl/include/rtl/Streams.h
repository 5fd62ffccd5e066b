// Byte streams: TStream and its memory and file implementations, and the
// exceptions of streams and of the component stream built on them.
#pragma once

#include <rtl/SysUtils.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace rtl {

// Base of the stream errors.
class EStreamError : public Exception {
public:
    using Exception::Exception;
};

// Base of the errors of the component stream (reader, writer, class registry).
class EFilerError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

// A stream that ends early, or form data that is not what it should be. The
// message names where: "form.txt:12: ..." for text forms, "form.bin: offset
// 4711: ..." for binary ones, and the component ("Form1.Phrasemill1: ...")
// when a component rejects what it reads.
class EReadError : public EFilerError {
public:
    using EFilerError::EFilerError;
};

// A stream that refuses data, or a value that a form cannot hold.
class EWriteError : public EFilerError {
public:
    using EFilerError::EFilerError;
};

// A class name that the class registry does not know: "Class TX not found".
class EClassNotFound : public EFilerError {
public:
    using EFilerError::EFilerError;
};

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
    TStream() = default;
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;
    virtual ~TStream() = default;

    // Read and Write move up to Count bytes and return how many they moved;
    // fewer than Count means the end of the stream (Read) or a refusal
    // (Write).
    virtual std::size_t Read(void* Buffer, std::size_t Count) = 0;
    virtual std::size_t Write(const void* Buffer, std::size_t Count) = 0;
    // Moves the position and returns the new one. A position before the
    // start throws EStreamError; one past the end is allowed (a later write
    // fills the gap with zero bytes where the stream supports writing).
    virtual std::uint64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;

    std::uint64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(std::uint64_t Value) { Seek(static_cast<std::int64_t>(Value), TSeekOrigin::soBeginning); }
    virtual std::uint64_t Size();

    // Exactly Count bytes or EReadError ("Stream read error at offset N:
    // N bytes wanted, M left").
    void ReadBuffer(void* Buffer, std::size_t Count);
    // Exactly Count bytes or EWriteError.
    void WriteBuffer(const void* Buffer, std::size_t Count);
    void WriteBuffer(std::string_view Data) { WriteBuffer(Data.data(), Data.size()); }

    // Everything from the position to the end.
    std::string ReadRest();
};

// A stream over a growing block of memory.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    // Starts with a copy of Data, positioned at its start.
    explicit TMemoryStream(std::string_view Data) : FData(Data) {}

    std::size_t Read(void* Buffer, std::size_t Count) override;
    std::size_t Write(const void* Buffer, std::size_t Count) override;
    std::uint64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    std::uint64_t Size() override { return FData.size(); }

    // The whole contents, whatever the position.
    const std::string& DataString() const { return FData; }
    void Clear();
    // Cuts or extends (with zero bytes) the contents; the position stays
    // unless it would lie past the new end.
    void SetSize(std::uint64_t NewSize);

    // Replaces the contents with the file's and moves to the start. Throws
    // EFOpenError or EInOutError.
    void LoadFromFile(const std::string& FileName);
    // Replaces the file atomically with the whole contents (see
    // WriteFileAtomic). Throws EFCreateError.
    void SaveToFile(const std::string& FileName) const;

private:
    std::string FData;
    std::size_t FPosition = 0;
};

// A file opened for reading. Files are written whole and replaced
// atomically (TMemoryStream::SaveToFile), never changed in place, so this
// stream does not write.
class TFileStream : public TStream {
public:
    // Throws EFOpenError ("Cannot open file \"name\". reason").
    explicit TFileStream(const std::string& FileName);
    ~TFileStream() override;

    std::size_t Read(void* Buffer, std::size_t Count) override;
    // Refuses every byte: WriteBuffer then throws EWriteError.
    std::size_t Write(const void* Buffer, std::size_t Count) override;
    std::uint64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;

    const std::string& FileName() const { return FFileName; }

private:
    std::string FFileName;
    std::intptr_t FHandle = -1; // the system's descriptor or handle; -1 when none
};

} // namespace rtl

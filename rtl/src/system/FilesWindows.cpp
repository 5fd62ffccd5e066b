#include <rtl/Files.h>

#include <rtl/SysUtils.h>
#include <rtl/WinApi.h>

#include "system/WindowsText.h"

#include <algorithm>
#include <utility>

namespace rtl {

namespace {

TFileFaultHook FileFaultHook = nullptr;

// Closes the handle it holds when it goes.
class THandle {
public:
    explicit THandle(HANDLE Handle) : FHandle(Handle) {}
    ~THandle() { Close(); }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;

    HANDLE Get() const { return FHandle; }
    bool IsOpen() const { return FHandle != INVALID_HANDLE_VALUE; }
    // Closes now; false, with the system's error set, when closing failed.
    bool Close()
    {
        const HANDLE handle = std::exchange(FHandle, INVALID_HANDLE_VALUE);
        return handle == INVALID_HANDLE_VALUE || ::CloseHandle(handle);
    }

private:
    HANDLE FHandle;
};

// Removes the temporary file unless the rename consumed it.
class TTemporaryFile {
public:
    explicit TTemporaryFile(std::wstring Name) : FName(std::move(Name)) {}
    ~TTemporaryFile()
    {
        if (!FName.empty())
            ::DeleteFileW(FName.c_str());
    }
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;

    const std::wstring& Name() const { return FName; }
    void Release() { FName.clear(); }

private:
    std::wstring FName;
};

[[noreturn]] void ThrowCreateError(const std::string& FileName, DWORD Error)
{
    throw EFCreateError("Cannot create file \"" + FileName + "\". " + SysErrorMessage(static_cast<int>(Error)));
}

// Runs the test hook for Step; the error code it asks for, or 0.
DWORD InjectedFault(const char* Step)
{
    return FileFaultHook != nullptr ? static_cast<DWORD>(FileFaultHook(Step)) : 0;
}

DWORD WriteAll(HANDLE File, std::string_view Data)
{
    while (!Data.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(Data.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(File, Data.data(), chunk, &written, nullptr))
            return ::GetLastError();
        Data.remove_prefix(written);
    }
    return 0;
}

// A name for the temporary file beside Target that no other file has:
// GetTempFileNameW creates it empty, so no other writer can take it.
DWORD MakeTemporaryFile(const std::string& Target, std::wstring& Name)
{
    std::wstring directory = WideName(ExtractFilePath(Target));
    if (directory.empty())
        directory = L".";
    wchar_t name[MAX_PATH + 16];
    if (::GetTempFileNameW(directory.c_str(), L"pml", 0, name) == 0)
        return ::GetLastError();
    Name = name;
    return 0;
}

} // namespace

std::string NewFilesRefusedIn(const std::string& Directory)
{
    // The only sure way to tell is to make one.
    wchar_t name[MAX_PATH + 16];
    if (::GetTempFileNameW(WideName(Directory).c_str(), L"pml", 0, name) != 0) {
        ::DeleteFileW(name);
        return {};
    }
    const DWORD error = ::GetLastError();
    return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT ? SysErrorMessage(static_cast<int>(error))
                                                                        : std::string();
}

bool FileExists(const std::string& FileName)
{
    const DWORD attributes = ::GetFileAttributesW(WideName(FileName).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

void WriteFileAtomic(const std::string& FileName, std::string_view Data)
{
    // The temporary file sits in the target's directory, so the move stays
    // within one volume and replaces the target in one step.
    if (const DWORD createFault = InjectedFault("create"))
        ThrowCreateError(FileName, createFault);
    std::wstring temporaryName;
    if (const DWORD error = MakeTemporaryFile(FileName, temporaryName))
        ThrowCreateError(FileName, error);
    TTemporaryFile temporary(std::move(temporaryName));
    THandle file(::CreateFileW(temporary.Name().c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsOpen())
        ThrowCreateError(FileName, ::GetLastError());

    DWORD error = InjectedFault("write");
    if (error == 0)
        error = WriteAll(file.Get(), Data);
    if (error != 0)
        ThrowCreateError(FileName, error);

    error = InjectedFault("sync");
    if (error == 0 && !::FlushFileBuffers(file.Get()))
        error = ::GetLastError();
    if (error == 0 && !file.Close())
        error = ::GetLastError();
    if (error != 0)
        ThrowCreateError(FileName, error);

    // A file that exists keeps its attributes and security through
    // ReplaceFileW; a new one is moved into place.
    error = InjectedFault("rename");
    const std::wstring target = WideName(FileName);
    if (error == 0) {
        const bool replaced =
            ::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES
                ? ::ReplaceFileW(target.c_str(), temporary.Name().c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                 nullptr, nullptr) != FALSE
                : ::MoveFileExW(temporary.Name().c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE;
        if (!replaced)
            error = ::GetLastError();
    }
    if (error != 0)
        ThrowCreateError(FileName, error);
    temporary.Release();
}

void SetFileFaultHook(TFileFaultHook Hook)
{
    FileFaultHook = Hook;
}

} // namespace rtl

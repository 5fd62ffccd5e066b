#include <rtl/Files.h>

#include <rtl/SysUtils.h>
#include <rtl/WinApi.h>

#include "system/FileReplacement.h"
#include "system/WindowsText.h"

#include <algorithm>
#include <utility>

namespace rtl {

namespace {

// Closes the handle it holds when it goes.
class THandle {
public:
    explicit THandle(HANDLE Handle = INVALID_HANDLE_VALUE) : FHandle(Handle) {}
    ~THandle() { Close(); }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;

    HANDLE Get() const { return FHandle; }
    bool IsOpen() const { return FHandle != INVALID_HANDLE_VALUE; }
    void Reset(HANDLE Handle)
    {
        Close();
        FHandle = Handle;
    }
    // Closes now; false, with the system's error set, when closing failed.
    bool Close()
    {
        const HANDLE handle = std::exchange(FHandle, INVALID_HANDLE_VALUE);
        return handle == INVALID_HANDLE_VALUE || ::CloseHandle(handle);
    }

private:
    HANDLE FHandle;
};

int LastError()
{
    return static_cast<int>(::GetLastError());
}

// A name for the temporary file beside Target that no other file has:
// GetTempFileNameW creates it empty, so no other writer can take it.
int MakeTemporaryFile(const std::string& Target, std::wstring& Name)
{
    std::wstring directory = WideName(ExtractFilePath(Target));
    if (directory.empty())
        directory = L".";
    wchar_t name[MAX_PATH + 16];
    if (::GetTempFileNameW(directory.c_str(), L"pml", 0, name) == 0)
        return LastError();
    Name = name;
    return 0;
}

} // namespace

struct TFileReplacement::TSystemState {
    std::string FileName;
    std::wstring TemporaryName; // empty before it exists and once it has replaced the target
    THandle File;
};

TFileReplacement::TFileReplacement(const std::string& FileName) : FSystem(std::make_unique<TSystemState>())
{
    FSystem->FileName = FileName;
}

TFileReplacement::~TFileReplacement()
{
    // An open file cannot be deleted.
    FSystem->File.Close();
    if (!FSystem->TemporaryName.empty())
        ::DeleteFileW(FSystem->TemporaryName.c_str());
}

int TFileReplacement::Prepare()
{
    return 0;
}

int TFileReplacement::CreateTemporary()
{
    TSystemState& state = *FSystem;
    if (const int error = MakeTemporaryFile(state.FileName, state.TemporaryName))
        return error;
    state.File.Reset(::CreateFileW(state.TemporaryName.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    return state.File.IsOpen() ? 0 : LastError();
}

int TFileReplacement::Write(std::string_view Data)
{
    while (!Data.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(Data.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(FSystem->File.Get(), Data.data(), chunk, &written, nullptr))
            return LastError();
        Data.remove_prefix(written);
    }
    return 0;
}

int TFileReplacement::Flush()
{
    if (!::FlushFileBuffers(FSystem->File.Get()))
        return LastError();
    return FSystem->File.Close() ? 0 : LastError();
}

int TFileReplacement::Replace()
{
    // A file that exists keeps its attributes and security through
    // ReplaceFileW; a new one is moved into place.
    TSystemState& state = *FSystem;
    const std::wstring target = WideName(state.FileName);
    const bool replaced =
        ::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES
            ? ::ReplaceFileW(target.c_str(), state.TemporaryName.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                             nullptr, nullptr) != FALSE
            : ::MoveFileExW(state.TemporaryName.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE;
    if (!replaced)
        return LastError();
    state.TemporaryName.clear();
    return 0;
}

void TFileReplacement::Finish() {}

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

} // namespace rtl

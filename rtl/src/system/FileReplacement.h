// The system's part of WriteFileAtomic (rtl/Files.h). Files.cpp runs the
// steps in order, lets the test hook fail any of them, and turns a failed
// step into EFCreateError; each system's peer (FilesPosix.cpp,
// FilesWindows.cpp) carries them out.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace rtl {

// One replacement of a file's contents through a temporary file beside it.
// Each step returns 0 or the system's error code (errno, GetLastError).
class TFileReplacement {
public:
    explicit TFileReplacement(const std::string& FileName);
    // Removes the temporary file unless Replace put it in the target's place.
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    // Finds the file that is really replaced and what it keeps (on POSIX
    // systems: symbolic links followed, the mode of the file or of a new
    // one). Makes nothing.
    int Prepare();
    // Makes the temporary file in the target's directory, so that Replace
    // stays within one file system.
    int CreateTemporary();
    int Write(std::string_view Data);
    // Brings the temporary file's data to the disk and closes it.
    int Flush();
    // Puts the temporary file in the target's place in one step.
    int Replace();
    // Makes the replacement itself durable where the system needs that; a
    // failure here changes nothing, the data being in place already.
    void Finish();

private:
    struct TSystemState;
    std::unique_ptr<TSystemState> FSystem;
};

} // namespace rtl

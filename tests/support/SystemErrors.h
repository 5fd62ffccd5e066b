// The system's error codes for the failures the tests provoke; rtl's
// messages carry the system's text for them (rtl::SysErrorMessage).
#pragma once

#include <cerrno>

namespace pmltest {

#if defined(_WIN32)
// Windows' own codes (winerror.h).
constexpr int ErrorFileNotFound = 2;  // ERROR_FILE_NOT_FOUND
constexpr int ErrorNoDirectory = 267; // ERROR_DIRECTORY: a new file's directory is missing
// Windows refuses to open a directory as a file (ERROR_ACCESS_DENIED); POSIX
// systems open it and fail to read it.
constexpr int ErrorDirectoryAsFile = 5;
constexpr const char* DirectoryAsFileFails = "open";
#else
constexpr int ErrorFileNotFound = ENOENT;
constexpr int ErrorNoDirectory = ENOENT;
constexpr int ErrorDirectoryAsFile = EISDIR;
constexpr const char* DirectoryAsFileFails = "read";
#endif

} // namespace pmltest

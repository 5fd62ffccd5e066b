// Exceptions and small conversion and file-name helpers of the platform layer.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace rtl {

// Directory separator of the system. File names that contain one of
// PathDelimiters carry a directory of their own: Windows takes '/' as well,
// and a drive's colon ends a directory part ("C:name").
#if defined(_WIN32)
constexpr char PathDelim = '\\';
constexpr std::string_view PathDelimiters = "\\/:";
#else
constexpr char PathDelim = '/';
constexpr std::string_view PathDelimiters = "/";
#endif

// Base of every exception the platform layer raises. The message says what
// failed and names the file, line or index involved.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// A list index outside 0 .. Count - 1 (or 0 .. Count for inserts).
// Message: "List index out of bounds (5)".
class EListError : public Exception {
public:
    using Exception::Exception;
};

// A text that is not a number. Message: "'abc' is not a valid integer value".
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Base of the file errors, and the error of reading or writing an open file.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// A file that cannot be opened. Message: "Cannot open file \"name\". reason".
class EFOpenError : public EInOutError {
public:
    using EInOutError::EInOutError;
};

// A file that cannot be created or written.
// Message: "Cannot create file \"name\". reason".
class EFCreateError : public EInOutError {
public:
    using EInOutError::EInOutError;
};

// A component error: an invalid or duplicate component name.
class EComponentError : public Exception {
public:
    using Exception::Exception;
};

// Signed decimal text of Value, with a leading minus sign when negative.
std::string IntToStr(long long Value);

// Signed decimal (or $hex) integer of S; leading and trailing blanks are not
// allowed, as in the classic run time. Throws EConvertError for anything
// else, including a value outside the range of int.
int StrToInt(std::string_view S);

// The system's message for one of its error codes (errno values on POSIX
// systems, GetLastError's on Windows), without a line break.
std::string SysErrorMessage(int ErrorCode);

// The calling thread's error code of the last system call that failed
// (errno on POSIX systems, GetLastError on Windows), for SysErrorMessage.
int GetLastOSError();

// True when a regular file (not a directory) of that name exists. A relative
// name is taken from the process's current directory.
bool FileExists(const std::string& FileName);

// The directory part of FileName up to and including its last delimiter
// (PathDelimiters); empty when it has none.
std::string ExtractFilePath(const std::string& FileName);

// The name part after the last delimiter.
std::string ExtractFileName(const std::string& FileName);

} // namespace rtl

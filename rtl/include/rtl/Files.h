// Whole-file reading and atomic whole-file replacement.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

// The whole contents of FileName. Throws EFOpenError when it cannot be
// opened, EInOutError when it cannot be read.
std::string ReadWholeFile(const std::string& FileName);

// Replaces FileName's contents with Data atomically: writes a temporary file
// in the same directory, flushes it to disk, then renames it over FileName.
// A failure at any step removes the temporary file, leaves FileName as it
// was and throws EFCreateError naming FileName and the reason. A new file
// gets mode 0666 less the umask; an existing one keeps its mode.
void WriteFileAtomic(const std::string& FileName, std::string_view Data);

// The system's reason why Directory refuses new files (no permission, a
// read-only file system), such as the temporary file WriteFileAtomic makes;
// empty when it takes them, or fails otherwise (it does not exist, say).
std::string NewFilesRefusedIn(const std::string& Directory);

// Test hook: when set, WriteFileAtomic calls it before each step ("create",
// "write", "sync", "rename") with the step's name; a non-zero result makes
// that step fail as if the system call had failed with that errno value.
using TFileFaultHook = int (*)(const char* Step);
void SetFileFaultHook(TFileFaultHook Hook);

} // namespace rtl

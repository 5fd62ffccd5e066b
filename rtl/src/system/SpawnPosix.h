// Finding and starting a program from a command line with posix_spawn: what
// WinExec does on POSIX systems.
#pragma once

#include <string>
#include <string_view>

#include <sys/types.h>

namespace rtl {

// The program a bare name (no directory separator) stands for, searched as
// the classic platform searches: the directory of the running program, the
// current directory, then each directory of PATH. A name with a directory
// is taken as it is. Empty when no executable file of that name is found.
std::string FindProgram(const std::string& Name);

// Starts the program of CommandLine with its arguments and the process's
// environment. Returns 0 and the child's id in Pid, or an errno value
// (ENOENT for an empty line or a program not found); the caller waits for
// the child.
int SpawnCommandLine(std::string_view CommandLine, pid_t& Pid);

} // namespace rtl

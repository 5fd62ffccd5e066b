// Starting programs from a command line without a shell: the line is split
// into an argument vector by the classic platform's quoting rules and the
// program is started directly, so nothing in the line (no $, ;, |, *, ~) is
// interpreted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace rtl {

// Splits CommandLine into arguments: blanks and tabs separate them, double
// quotes group blanks into one argument and are removed, 2n backslashes
// before a quote give n backslashes and a quote that groups, 2n+1 give n
// backslashes and a literal quote; other backslashes are kept. "" is an
// empty argument.
std::vector<std::string> CommandLineToArgv(std::string_view CommandLine);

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

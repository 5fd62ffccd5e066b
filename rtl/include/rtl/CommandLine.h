// Command lines as Windows splits them: WinExec starts a program from one
// without a shell, so nothing in the line (no $, ;, |, *, ~) is
// interpreted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// Splits CommandLine into arguments: blanks and tabs separate them, double
// quotes group blanks into one argument and are removed, 2n backslashes
// before a quote give n backslashes and a quote that groups, 2n+1 give n
// backslashes and a literal quote; other backslashes are kept. "" is an
// empty argument.
std::vector<std::string> CommandLineToArgv(std::string_view CommandLine);

} // namespace rtl

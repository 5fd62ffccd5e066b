// Where a resource script says something, and the error that names that place.
#pragma once

#include <stdexcept>
#include <string>

namespace pmlrc {

// A line of a script file. Line 0 stands for the file as a whole (a file that
// cannot be opened has no line to blame).
struct TSourceLocation {
    std::string File;
    int Line = 0;
};

// "file:line" (or "file" when the line is 0), as compilers print locations so
// that editors can jump to them.
std::string FormatLocation(const TSourceLocation& Where);

// A fault in the scripts or in reading them. what() is "file:line: message".
class EScriptError : public std::runtime_error {
public:
    EScriptError(const TSourceLocation& Where, const std::string& Message);
};

} // namespace pmlrc

// Where a resource script says something, and the error that names that place.
#pragma once

#include <stdexcept>
#include <cstddef>
#include <string>
#include <vector>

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

protected:
    explicit EScriptError(const std::string& Text) : std::runtime_error(Text) {}
};

// Every fault of one run, so that a user mends them all before the next:
// what() holds their messages one a line.
class EScriptErrors : public EScriptError {
public:
    explicit EScriptErrors(std::vector<std::string> Messages);
    const std::vector<std::string>& Messages() const { return FMessages; }

private:
    std::vector<std::string> FMessages;
};

// Collects the faults of a run, up to MaxErrors: past that, the run stops,
// since later messages are mostly echoes of earlier faults.
class TErrorLog {
public:
    static constexpr std::size_t MaxErrors = 20;

    // Notes Error; throws EScriptErrors once MaxErrors are noted, or when
    // Error repeats the one before (a fault the reader cannot get past).
    void Add(const EScriptError& Error);
    bool Empty() const { return FMessages.empty(); }
    // Throws EScriptErrors with every fault noted, when there is one.
    void ThrowIfAny() const;

private:
    std::vector<std::string> FMessages;
};

} // namespace pmlrc

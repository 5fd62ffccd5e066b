// The command line of pmlrc.
#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace pmlrc {

struct TOptions {
    std::vector<std::string> Scripts;
    std::vector<std::string> IncludeDirectories;
    std::vector<std::pair<std::string, std::string>> Defines; // name, value ("1" unless given)
    std::string SourcePath;
    std::string HeaderPath;
    std::string DependencyPath; // empty: no depfile
    // --resources: the module's strings are its string-table resources,
    // which the resource compiler makes from the same scripts; the source
    // then carries only the registration and the records.
    bool Resources = false;
    // --dictionary LOCALE FILE: the strings of that language as a dictionary.
    std::optional<int> DictionaryLocale;
    std::string DictionaryPath;
    bool Help = false;
};

// A command line pmlrc cannot follow; what() says why.
class EUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Arguments without the program name. Throws EUsageError for an unknown
// option, an option without its value, a -D that names no macro, or a line
// without scripts, or without --source and --header (both may be left out
// with --dictionary; unless it asks for --help).
TOptions ParseCommandLine(std::span<const std::string> Arguments);

// What --help prints.
extern const char* const UsageText;

} // namespace pmlrc

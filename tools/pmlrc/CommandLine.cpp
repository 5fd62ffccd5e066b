/*
 * Parses pmlrc's arguments into TOptions in one pass, then checks that the line as a whole can be
 * followed. An option takes its value either glued on or as the next argument, and any argument
 * not starting with '-' is a script. Each fault throws EUsageError with the reason in what().
 * UsageText is the text that --help prints.
 */
#include "CommandLine.h"

namespace pmlrc {

// The text printed for --help; keep it in step with the options that ParseCommandLine accepts.
const char* const UsageText = "Usage: pmlrc [-I dir]... [-D NAME[=value]]... script.rc [more.rc...]\n"
                              "             --source OUT.cpp --header OUT.h [--depfile OUT.d] [--resources]\n"
                              "             [--dictionary LOCALE OUT.txt]\n"
                              "\n"
                              "Compiles the STRINGTABLE blocks of Windows resource scripts into one string\n"
                              "table for a module: OUT.cpp defines the table and registers the module with\n"
                              "the run time; OUT.h declares `rtl::TResStringRec ResStr_NAME` for every string\n"
                              "whose identifier the scripts write as a #define'd NAME.\n"
                              "\n"
                              "  -I dir        search dir for #include files, after the including file's own\n"
                              "                directory; #include <file> found nowhere is skipped, and so\n"
                              "                are Windows SDK and MFC files such as \"windows.h\"\n"
                              "  -D NAME[=v]   define macro NAME as v (1 when no value is given); RC_INVOKED\n"
                              "                and _WIN32 are predefined\n"
                              "  --source F    write the table's C++ source to F\n"
                              "  --header F    write the header of ResStr_ records to F\n"
                              "  --depfile F   write a Makefile-style list of every file read to F\n"
                              "  --resources   the strings are the module's string-table resources, which\n"
                              "                the resource compiler makes from the same scripts (on\n"
                              "                Windows): the source registers the module and defines\n"
                              "                the records, without a table of its own\n"
                              "  --dictionary LOCALE F\n"
                              "                write the strings of the tables in language LOCALE (the\n"
                              "                locale number: LANGUAGE LANG_GERMAN, SUBLANG_GERMAN is 1031)\n"
                              "                to F as a dictionary, each keyed by the default language's\n"
                              "                text of the same identifier; --source and --header may then\n"
                              "                be left out\n"
                              "  --help        print this text\n"
                              "\n"
                              "The module's table holds the default language: that of the first\n"
                              "STRINGTABLE read; tables in other languages (LANGUAGE statements) are\n"
                              "kept apart for --dictionary. Include names are Windows names: backslashes\n"
                              "separate directories, and a name that matches no file exactly takes the\n"
                              "one file of its directory that matches it without regard to case.\n"
                              "\n"
                              "Outputs are replaced only when every script compiles. Exit status: 0 on\n"
                              "success, 1 for a fault in a script (reported as file:line: message), 2 for\n"
                              "a wrong command line.\n";

namespace {

// True for a C identifier: letters, digits and underscores, not starting with a digit. An empty
// name fails, so "-D=1" is rejected.
bool IsMacroName(const std::string& Name)
{
    if (Name.empty() || (Name[0] >= '0' && Name[0] <= '9'))
        return false;
    for (const char c : Name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

} // namespace

TOptions ParseCommandLine(std::span<const std::string> Arguments)
{
    TOptions options;
    for (std::size_t i = 0; i < Arguments.size(); ++i) {
        const std::string& argument = Arguments[i];
        // The value of an option: glued to it (-Idir, --source=F) or the next
        // argument.
        auto valueOf = [&](const std::string& Option) -> std::string {
            // A longer argument carries its value glued on, so -Idir gives "dir". For a long
            // option a following '=' is skipped (the bool adds 1 to the offset), so --source=F
            // gives "F", while -I=x gives "=x".
            if (argument.size() > Option.size())
                return argument.substr(Option.size() + (argument[Option.size()] == '=' && Option.starts_with("--")));
            // Otherwise the value is the next argument, consumed by advancing i. A final option
            // with nothing after it is an error.
            if (i + 1 >= Arguments.size())
                throw EUsageError("option " + Option + " needs a value");
            return Arguments[++i];
        };
        // A short option matches any argument it begins, so -Ifoo is -I. A long option matches
        // only exactly or followed by '=', so --sourcefile is not --source; it falls through to
        // the unknown-option error.
        auto is = [&](const std::string& Option) {
            return argument == Option ||
                   (Option.starts_with("--") ? argument.starts_with(Option + "=") : argument.starts_with(Option));
        };
        // -h and --help only set the flag and parsing goes on, so an unknown option after --help
        // still throws.
        if (argument == "--help" || argument == "-h") {
            options.Help = true;
        } else if (is("-I")) {
            options.IncludeDirectories.push_back(valueOf("-I"));
        } else if (is("-D")) {
            // The definition splits at the first '=', and without one the value is "1". Example:
            // -DX=a=b gives name X with value "a=b".
            const std::string definition = valueOf("-D");
            const std::size_t equals = definition.find('=');
            std::string name = definition.substr(0, equals);
            if (!IsMacroName(name))
                throw EUsageError("-D " + definition + " does not name a macro");
            options.Defines.emplace_back(std::move(name),
                                         equals == std::string::npos ? "1" : definition.substr(equals + 1));
        } else if (is("--source")) {
            options.SourcePath = valueOf("--source");
        } else if (is("--header")) {
            options.HeaderPath = valueOf("--header");
        } else if (is("--depfile")) {
            options.DependencyPath = valueOf("--depfile");
        } else if (argument == "--resources") {
            options.Resources = true;
        } else if (argument == "--dictionary") {
            // --dictionary takes two separate arguments, never glued on, so both i+1 and i+2 must
            // still lie inside Arguments.
            if (i + 2 >= Arguments.size())
                throw EUsageError("option --dictionary needs a locale number and a file");
            const std::string& locale = Arguments[++i];
            // Allowing at most five decimal digits keeps std::stoi from overflowing, since 99999
            // fits in an int.
            if (locale.empty() || locale.size() > 5 || locale.find_first_not_of("0123456789") != std::string::npos)
                throw EUsageError("--dictionary " + locale + ": the locale is a number such as 1031");
            options.DictionaryLocale = std::stoi(locale);
            options.DictionaryPath = Arguments[++i];
        } else if (argument.starts_with("-")) {
            throw EUsageError("unknown option " + argument);
        } else {
            options.Scripts.push_back(argument);
        }
    }
    // With --help the remaining checks are skipped, so a line holding only --help is valid.
    if (options.Help)
        return options;
    if (options.Scripts.empty())
        throw EUsageError("no script given");
    // Table output is wanted when either path is given or when no --dictionary was asked for, so
    // only a dictionary-only run may leave out both. Example: --dictionary 1031 d.txt --source
    // s.cpp still needs --header.
    const bool tableOutput = !options.SourcePath.empty() || !options.HeaderPath.empty() || !options.DictionaryLocale;
    if (tableOutput && options.SourcePath.empty())
        throw EUsageError("--source is missing");
    if (tableOutput && options.HeaderPath.empty())
        throw EUsageError("--header is missing");
    return options;
}

} // namespace pmlrc

// Finding and starting programs with posix_spawn; WinExec on top of it.
#include <rtl/CommandLine.h>

#include <rtl/ModuleFiles.h>
#include <rtl/SysUtils.h>
#include <rtl/WinApi.h>

#include "system/SpawnPosix.h"

#include <cerrno>
#include <cstdlib>
#include <thread>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The process's environment, passed unchanged to each spawned program.
extern char** environ;

namespace rtl {

namespace {

// Only a regular file this process may execute counts, so a directory with its execute bit set is
// passed over.
bool IsExecutableFile(const std::string& Path)
{
    struct stat info {};
    return ::stat(Path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(Path.c_str(), X_OK) == 0;
}

} // namespace

// Search order: a name holding PathDelim is taken as given; then the running program's directory;
// then the current directory, returned as "./Name"; then each PATH entry. The first match wins,
// and an empty result means none was found.
std::string FindProgram(const std::string& Name)
{
    if (Name.empty())
        return {};
    if (Name.find(PathDelim) != std::string::npos)
        return IsExecutableFile(Name) ? Name : std::string();
    const std::string besideProgram = ExtractFilePath(ModuleFileName(nullptr)) + Name;
    if (IsExecutableFile(besideProgram))
        return besideProgram;
    if (IsExecutableFile(Name))
        return "./" + Name;
    const char* path = std::getenv("PATH");
    // With PATH unset a fixed list stands in; an empty entry, as in "a::b", means the current
    // directory.
    std::string_view directories = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = directories.find(':');
        const std::string_view directory = directories.substr(0, colon);
        const std::string candidate =
            (directory.empty() ? std::string(1, '.') : std::string(directory)) + PathDelim + Name;
        if (IsExecutableFile(candidate))
            return candidate;
        if (colon == std::string_view::npos)
            break;
        directories.remove_prefix(colon + 1);
    }
    return {};
}

// Returns 0 or an errno value, ENOENT for an empty line or a program not found; argv points into
// arguments, which outlive the posix_spawn call.
int SpawnCommandLine(std::string_view CommandLine, pid_t& Pid)
{
    std::vector<std::string> arguments = CommandLineToArgv(CommandLine);
    if (arguments.empty())
        return ENOENT;
    const std::string program = FindProgram(arguments.front());
    if (program.empty())
        return ENOENT;
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    return ::posix_spawn(&Pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
}

} // namespace rtl

// CmdShow is ignored; spawn errors map to Windows error codes, and any error not listed maps to 0.
extern "C" rtl::UINT WinExec(const char* CmdLine, rtl::UINT /*CmdShow*/)
{
    if (CmdLine == nullptr)
        return ERROR_FILE_NOT_FOUND;
    pid_t pid = 0;
    const int error = rtl::SpawnCommandLine(CmdLine, pid);
    switch (error) {
    case 0:
        break;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case ENOEXEC:
        return ERROR_BAD_FORMAT;
    default:
        return 0;
    }
    // Nobody waits for the program; a detached waiter keeps it from staying
    // a zombie once it ends.
    try {
        std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    } catch (...) {
        // Without a thread the child is reaped by nobody, which costs a
        // process-table entry, not the program's start.
    }
    // Any result above 31 means success to callers of WinExec.
    return 33;
}

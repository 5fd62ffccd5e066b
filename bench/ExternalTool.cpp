#include "ExternalTool.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace PmlBench {

namespace {

std::string CommandLine(const std::vector<std::string>& Arguments)
{
    std::string line;
    for (const std::string& argument : Arguments)
        line += (line.empty() ? "" : " ") + argument;
    return line;
}

} // namespace

void RunTool(const std::vector<std::string>& Arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : Arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // The tool's output must not mix with the benchmark table on stdout.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        throw std::runtime_error(
            std::string("cannot run ").append(CommandLine(Arguments)).append(": ").append(std::strerror(error)));
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            throw std::runtime_error(std::string("cannot wait for ")
                                         .append(CommandLine(Arguments))
                                         .append(": ")
                                         .append(std::strerror(errno)));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(
            CommandLine(Arguments)
                .append(" failed with status ")
                .append(std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status))));
}

} // namespace PmlBench

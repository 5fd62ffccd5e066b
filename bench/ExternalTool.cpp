/*
 * Starts external programs with posix_spawn and waits for them. RunTool sends the child's standard
 * output to the bench's standard error and checks only its exit. RunMeasured captures standard
 * output through a pipe and records wall time, CPU time and peak resident set from wait4. Both
 * build a null-terminated argv that points into the caller's strings, retry waits interrupted by
 * signals, and throw std::runtime_error naming the joined command when spawning, waiting or the
 * exit status fails.
 */
#include "ExternalTool.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace PmlBench {

namespace {

// Joins with single spaces and no quoting, for messages only; an empty list gives "".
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
    // The pointers stay valid only while Arguments lives. The const_cast only fits the char* array
    // the spawn call takes.
    std::vector<char*> argv;
    for (const std::string& argument : Arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // The tool's output must not mix with the benchmark table on stdout.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, standard output becomes a copy of standard error.
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
    pid_t pid = 0;
    // posix_spawnp searches PATH for argv[0] and returns an error number instead of setting errno.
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
    // A normal exit reports its code, and a signal reports 128 plus its number; SIGKILL (9), for
    // example, gives 137.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(
            CommandLine(Arguments)
                .append(" failed with status ")
                .append(std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status))));
}

TProcessRun RunMeasured(const std::vector<std::string>& Arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : Arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int pipe[2];
    if (::pipe(pipe) != 0)
        throw std::runtime_error(std::string("cannot make a pipe: ").append(std::strerror(errno)));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The write end becomes the child's standard output. Both original descriptors are closed in
    // the child, so only that copy keeps the pipe open.
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe[0]);
    posix_spawn_file_actions_addclose(&actions, pipe[1]);
    TProcessRun run;
    // The clock starts before the spawn, so WallMs includes process start-up.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // Unlike RunTool, no PATH search is done here, so argv[0] must be a path.
    const int error = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (error != 0) {
        ::close(pipe[0]);
        throw std::runtime_error(
            std::string("cannot run ").append(CommandLine(Arguments)).append(": ").append(std::strerror(error)));
    }
    // Reads until end of file, which arrives once the child's standard output closes. It relies on
    // the parent having closed its own write end right after the spawn.
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(pipe[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // A zero read (end of file) or any error other than EINTR ends the loop.
        if (got <= 0)
            break;
        run.Output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe[0]);
    int status = 0;
    rusage usage{};
    // wait4 reports the child's own resource use, not the bench's.
    while (::wait4(pid, &status, 0, &usage) < 0)
        if (errno != EINTR)
            throw std::runtime_error(std::string("cannot wait for ").append(CommandLine(Arguments)));
    run.WallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // Seconds and microseconds become milliseconds; for example, 1 s user plus 250000 us system
    // gives 1250 ms.
    for (const timeval& t : {usage.ru_utime, usage.ru_stime})
        run.CpuMs += static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    run.MaxRssKb = usage.ru_maxrss;
    // On failure the captured output is appended to the message.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(
            CommandLine(Arguments)
                .append(" failed with status ")
                .append(std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)))
                .append(": ")
                .append(run.Output));
    return run;
}

} // namespace PmlBench

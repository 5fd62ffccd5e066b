/*
 * Starts other programs with extra environment variables, either in place of this process or as a
 * waited-for child, and helps callers prepare for that: finding the preload library and the
 * program file, telling whether the loader would ignore LD_PRELOAD, and making a scratch
 * directory. Both ExecProgram and RunProgram end in Replace, which sets the variables and calls
 * execvp. RunProgram shares the child's pid with the PassOn handler through Child, set only while
 * it waits. ExitLike turns the wait status RunProgram returns into this process's own end, and
 * RemoveWhenDone starts a detached watcher that deletes a scratch directory once this process is
 * gone.
 */
#include "Launch.h"

#include <rtl/SysUtils.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace phrasemill {

namespace {

namespace fs = std::filesystem;

// stat follows symbolic links, so a link to a regular file counts; a directory, a device or a
// missing path gives false.
bool IsFile(const std::string& Path)
{
    struct stat status;
    return ::stat(Path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The pointers point into Program's strings, so the vector is usable only while Program lives
// unchanged; the null entry ends the list as execvp requires.
std::vector<char*> ArgumentVector(const std::vector<std::string>& Program)
{
    std::vector<char*> arguments;
    for (const std::string& argument : Program)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    return arguments;
}

// The child's side of a start: the environment set, then the program.
[[noreturn]] void Replace(const std::vector<std::string>& Program,
                          const std::vector<std::pair<std::string, std::string>>& Environment)
{
    // Overwrite is 1, so a variable already set takes the given value.
    for (const auto& [name, value] : Environment)
        ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> arguments = ArgumentVector(Program);
    ::execvp(arguments[0], arguments.data());
    // errno is saved first, since writing the message may change it.
    const int error = errno;
    std::cerr << "phrasemill: " << Program[0] << ": cannot run: " << std::strerror(error) << "\n";
    // _exit below does no stream flushing, so the message is flushed here.
    std::cerr.flush();
    ::_exit(error == ENOENT ? 127 : 126);
}

// The running child's pid for PassOn, 0 when there is none, so a signal outside the wait is passed
// to nobody.
volatile sig_atomic_t Child = 0;

// Only kill is called, which may be called from a signal handler.
extern "C" void PassOn(int Signal)
{
    if (Child > 0)
        ::kill(Child, Signal);
}

} // namespace

std::string PreloadLibrary()
{
    // An empty value counts as unset.
    if (const char* library = std::getenv("PHRASEMILL_RUN_LIBRARY"); library != nullptr && *library != '\0')
        return library;
    std::error_code error;
    // The running binary's own path; when it cannot be read, only the build tree is tried.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        const fs::path installed = self.parent_path() / PML_BIN_TO_LIB / "libpmlrun.so";
        if (IsFile(installed.string()))
            return installed.lexically_normal().string();
    }
    // A path fixed when this program was built.
    if (IsFile(PMLRUN_BUILD_LIBRARY))
        return PMLRUN_BUILD_LIBRARY;
    return "";
}

std::string FindProgram(const std::string& Program)
{
    // A name with a slash is used as given, not searched for, as execvp does; only being a regular
    // file is checked here.
    if (Program.find('/') != std::string::npos)
        return IsFile(Program) ? Program : "";
    const char* path = std::getenv("PATH");
    std::string directories = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = directories.find(':', start);
        std::string directory = directories.substr(start, end - start);
        // An empty PATH entry means the current directory: with PATH "/usr/bin::/bin" and "ls",
        // this tries /usr/bin/ls, ./ls, then /bin/ls.
        const std::string candidate = (directory.empty() ? "." : directory) + "/" + Program;
        if (IsFile(candidate) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos)
            return "";
        start = end + 1;
    }
}

std::string PreloadIgnoredBecause(const std::string& Path)
{
    struct stat status;
    if (::stat(Path.c_str(), &status) != 0)
        return "";
    // A setuid file owned by the caller's own user changes no user id, so it is not reported; the
    // same holds for setgid and the group.
    if ((status.st_mode & S_ISUID) != 0 && status.st_uid != ::getuid())
        return "it runs setuid";
    if ((status.st_mode & S_ISGID) != 0 && status.st_gid != ::getgid())
        return "it runs setgid";
    // With size 0, getxattr returns the attribute's size; it returns -1 when there is none, which
    // gives no reason.
    if (::getxattr(Path.c_str(), "security.capability", nullptr, 0) > 0)
        return "it runs with file capabilities";
    return "";
}

// Library "/l/a.so" with Old "/x.so" gives "/l/a.so:/x.so"; a null or empty Old gives the library
// alone.
std::string PreloadValue(const std::string& Library, const char* Old)
{
    return Old != nullptr && *Old != '\0' ? Library + ":" + Old : Library;
}

void ExecProgram(const std::vector<std::string>& Program,
                 const std::vector<std::pair<std::string, std::string>>& Environment)
{
    // Output still buffered would be lost when exec replaces the process.
    std::cout.flush();
    std::cerr.flush();
    Replace(Program, Environment);
}

int RunProgram(const std::vector<std::string>& Program,
               const std::vector<std::pair<std::string, std::string>>& Environment)
{
    // Flushed before fork, so buffered output is not written once by each copy.
    std::cout.flush();
    std::cerr.flush();
    struct sigaction ignore {
    }, passOn{}, oldInt{}, oldQuit{}, oldTerm{}, oldHup{};
    ignore.sa_handler = SIG_IGN;
    passOn.sa_handler = PassOn;
    ::sigaction(SIGINT, &ignore, &oldInt);
    ::sigaction(SIGQUIT, &ignore, &oldQuit);
    ::sigaction(SIGTERM, &passOn, &oldTerm);
    ::sigaction(SIGHUP, &passOn, &oldHup);
    // The dispositions change before fork; the child restores the old ones first because an
    // ignored signal stays ignored across exec.
    const pid_t child = ::fork();
    if (child == 0) {
        ::sigaction(SIGINT, &oldInt, nullptr);
        ::sigaction(SIGQUIT, &oldQuit, nullptr);
        ::sigaction(SIGTERM, &oldTerm, nullptr);
        ::sigaction(SIGHUP, &oldHup, nullptr);
        Replace(Program, Environment);
    }
    int status = 0;
    if (child < 0) {
        std::cerr << "phrasemill: cannot start " << Program[0] << ": " << std::strerror(errno) << "\n";
        // Builds a status that WIFEXITED reads as exit 126, so a failed fork ends like a program
        // that could not run.
        status = 126 << 8;
    } else {
        Child = child;
        // A forwarded signal interrupts waitpid, which is then called again.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        Child = 0;
    }
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    ::sigaction(SIGTERM, &oldTerm, nullptr);
    ::sigaction(SIGHUP, &oldHup, nullptr);
    return status;
}

void ExitLike(int Status)
{
    std::cout.flush();
    std::cerr.flush();
    if (WIFSIGNALED(Status)) {
        const int signal = WTERMSIG(Status);
        // Reset to the default action and unblocked, so raising it ends this process with that
        // signal.
        std::signal(signal, SIG_DFL);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, signal);
        ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
        ::raise(signal);
    }
    // Reached after a normal exit, or when raising the signal did not end the process; any other
    // status gives 1.
    std::_Exit(WIFEXITED(Status) ? WEXITSTATUS(Status) : 1);
}

void RemoveWhenDone(const std::string& Directory)
{
    // The watcher holds a descriptor of this process (a pidfd), taken
    // before it starts, so it can never watch another process of the
    // same number. Where the system has none it looks every second.
    const pid_t self = ::getpid();
    // Gives -1 where the system lacks pidfd_open, which selects the polling path below.
    const int watch = static_cast<int>(::syscall(SYS_pidfd_open, self, 0));
    const pid_t first = ::fork();
    // If fork fails, the directory is left in place.
    if (first < 0) {
        if (watch >= 0)
            ::close(watch);
        return;
    }
    // The parent reaps only the first child, which ends at once, so no zombie remains.
    if (first > 0) {
        if (watch >= 0)
            ::close(watch);
        int status;
        while (::waitpid(first, &status, 0) < 0 && errno == EINTR) {
        }
        return;
    }
    // The first child starts the watcher and ends at once, so the watcher
    // is no child of the program (which may wait for all its children).
    if (::fork() != 0)
        ::_exit(0);
    ::setsid();
    const int null = ::open("/dev/null", O_RDWR);
    // A process reading this one's output through a pipe would otherwise not see end of file until
    // the watcher ended.
    for (int fd = 0; fd < 3; ++fd)
        ::dup2(null, fd);
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != watch)
            ::close(fd);
    if (watch >= 0) {
        // A pidfd becomes readable when the process it refers to ends.
        pollfd ended{watch, POLLIN, 0};
        while (::poll(&ended, 1, -1) < 0 && errno == EINTR) {
        }
    } else {
        // EPERM means the process still exists; the loop ends once kill fails with any other
        // error.
        while (::kill(self, 0) == 0 || errno == EPERM)
            ::sleep(1);
    }
    std::error_code ignored;
    fs::remove_all(Directory, ignored);
    ::_exit(0);
}

std::string MakeScratchDirectory()
{
    const char* directory = std::getenv("TMPDIR");
    std::string name =
        std::string(directory != nullptr && *directory != '\0' ? directory : "/tmp") + "/phrasemill-run-XXXXXX";
    // On failure name still holds the template, so the text before its last '/' names the parent
    // directory.
    if (::mkdtemp(name.data()) == nullptr)
        throw rtl::EFCreateError("Cannot create a temporary directory in " + name.substr(0, name.rfind('/')) + ": " +
                                 std::strerror(errno));
    return name;
}

} // namespace phrasemill

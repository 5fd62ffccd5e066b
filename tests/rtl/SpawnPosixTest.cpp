// WinExec on POSIX systems: the program of a command line found and started
// with posix_spawn, without a shell.
#include <rtl/WinApi.h>

#include "system/SpawnPosix.h"

#include <TempDir.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>

#include <sys/wait.h>

namespace {

TEST(CommandLine, RunsTheProgramWithoutAShell)
{
    pmltest::TTempDir dir;
    // The quoted argument stays one word, and "$", ";" and "*" reach touch as plain bytes because
    // no shell sees them.
    const std::string line = "touch \"" + dir.File("a b") + "\" " + dir.File("$HOME;x") + " " + dir.File("*");
    pid_t pid = 0;
    // Returns 0 and the child's pid, which waitpid then reaps.
    ASSERT_EQ(rtl::SpawnCommandLine(line, pid), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(dir.Entries(), (std::set<std::string>{"a b", "$HOME;x", "*"}));
}

TEST(CommandLine, UnknownProgramIsAnErrorCodeNotACrash)
{
    pid_t pid = 0;
    // An unknown or empty program comes back as the errno value ENOENT.
    EXPECT_EQ(rtl::SpawnCommandLine("no-such-program-pml PML.HLP", pid), ENOENT);
    EXPECT_EQ(rtl::SpawnCommandLine("", pid), ENOENT);
    // WinExec maps every failure here to ERROR_FILE_NOT_FOUND, and success to a value above 31.
    EXPECT_EQ(WinExec("no-such-program-pml PML.HLP", SW_HIDE), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(WinExec("/no/such/dir/prog", SW_HIDE), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(WinExec(nullptr, SW_HIDE), ERROR_FILE_NOT_FOUND);
    EXPECT_GT(WinExec("true", SW_HIDE), 31u);
}

TEST(CommandLine, FindsBarePrograms)
{
    EXPECT_FALSE(rtl::FindProgram("true").empty());
    EXPECT_EQ(rtl::FindProgram("no-such-program-pml"), "");
    // A name with a slash comes back as given; an unknown bare name gives an empty string.
    EXPECT_EQ(rtl::FindProgram("/bin/true"), "/bin/true");
}

} // namespace

#include <rtl/Files.h>
#include <rtl/StringList.h>
#include <rtl/SysUtils.h>

#include "FileBytes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// The hook is a plain function, so its orders travel in globals.
std::string FailingStep;
int FailingErrno = 0;
std::vector<std::string> StepsSeen;

int RecordingHook(const char* Step)
{
    StepsSeen.emplace_back(Step);
    return FailingStep == Step ? FailingErrno : 0;
}

class AtomicWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        FailingStep.clear();
        FailingErrno = 0;
        StepsSeen.clear();
        rtl::SetFileFaultHook(RecordingHook);
    }
    void TearDown() override { rtl::SetFileFaultHook(nullptr); }

    mode_t ModeOf(const std::string& FileName)
    {
        struct stat info {};
        EXPECT_EQ(::stat(FileName.c_str(), &info), 0) << FileName;
        return info.st_mode & 07777;
    }

    pmltest::TTempDir Dir;
};

std::string AllBytes()
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

TEST_F(AtomicWrite, ReplacesTheContentsThroughEveryStep)
{
    const std::string target = Dir.File("data.bin");
    rtltest::WriteBytes(target, "old contents that are longer than the new ones");
    rtl::WriteFileAtomic(target, AllBytes());
    EXPECT_EQ(rtltest::ReadBytes(target), AllBytes());
    EXPECT_EQ(rtl::ReadWholeFile(target), AllBytes());
    EXPECT_EQ(StepsSeen, (std::vector<std::string>{"create", "write", "sync", "rename"}));
    EXPECT_EQ(Dir.Entries(), std::set<std::string>{"data.bin"});
}

TEST_F(AtomicWrite, FailureAtAnyStepLeavesTheOldFileWhole)
{
    const struct {
        std::string Step;
        int Errno;
    } cases[] = {
        {"create", EACCES},
        {"write", ENOSPC},
        {"sync", EIO},
        {"rename", EXDEV},
    };
    const std::string target = Dir.File("list.txt");
    for (const auto& row : cases) {
        SCOPED_TRACE("failing step: " + row.Step);
        rtltest::WriteBytes(target, "old line\r\n");
        FailingStep = row.Step;
        FailingErrno = row.Errno;
        rtl::TStringList list;
        list.Add("new line");
        try {
            list.SaveToFile(target);
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EFCreateError& e) {
            EXPECT_EQ(e.Message(), "Cannot create file \"" + target + "\". " + std::strerror(row.Errno));
        }
        EXPECT_EQ(rtltest::ReadBytes(target), "old line\r\n");
        EXPECT_EQ(Dir.Entries(), std::set<std::string>{"list.txt"}) << "no temporary file stays behind";
    }
}

TEST_F(AtomicWrite, FileModes)
{
    const std::string existing = Dir.File("existing.txt");
    rtltest::WriteBytes(existing, "old");
    ASSERT_EQ(::chmod(existing.c_str(), 0604), 0);
    rtl::WriteFileAtomic(existing, "new");
    EXPECT_EQ(ModeOf(existing), 0604u) << "an existing file keeps its mode";

    const mode_t previousMask = ::umask(027);
    const std::string created = Dir.File("created.txt");
    rtl::WriteFileAtomic(created, "new");
    ::umask(previousMask);
    EXPECT_EQ(ModeOf(created), 0640u) << "a new file gets 0666 less the umask";
}

TEST_F(AtomicWrite, WritesThroughSymbolicLinks)
{
    std::filesystem::create_directory(Dir.Path() / "real");
    const std::string target = Dir.File("real/target.txt");
    rtltest::WriteBytes(target, "old");
    std::filesystem::create_symlink("real/target.txt", Dir.Path() / "link");
    std::filesystem::create_symlink("link", Dir.Path() / "link-to-link");
    std::filesystem::create_symlink("real/new.txt", Dir.Path() / "dangling");

    rtl::WriteFileAtomic(Dir.File("link-to-link"), "through two links");
    rtl::WriteFileAtomic(Dir.File("dangling"), "created at the link's target");

    EXPECT_TRUE(std::filesystem::is_symlink(Dir.Path() / "link"));
    EXPECT_TRUE(std::filesystem::is_symlink(Dir.Path() / "link-to-link"));
    EXPECT_TRUE(std::filesystem::is_symlink(Dir.Path() / "dangling"));
    EXPECT_EQ(rtltest::ReadBytes(target), "through two links");
    EXPECT_EQ(rtltest::ReadBytes(Dir.File("real/new.txt")), "created at the link's target");
    EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"real", "link", "link-to-link", "dangling"}));
    EXPECT_EQ(Dir.Entries("real"), (std::set<std::string>{"target.txt", "new.txt"}));
}

TEST_F(AtomicWrite, SymbolicLinkLoopFails)
{
    std::filesystem::create_symlink("b", Dir.Path() / "a");
    std::filesystem::create_symlink("a", Dir.Path() / "b");
    const std::string name = Dir.File("a");
    try {
        rtl::WriteFileAtomic(name, "x");
        ADD_FAILURE() << "no exception";
    } catch (const rtl::EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file \"" + name + "\". " + std::strerror(ELOOP));
    }
    EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"a", "b"}));
}

} // namespace

// Replacing files on POSIX systems: modes and symbolic links.
#include <rtl/Files.h>
#include <rtl/SysUtils.h>

#include "FileBytes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>

namespace {

mode_t ModeOf(const std::string& FileName)
{
    struct stat info {};
    EXPECT_EQ(::stat(FileName.c_str(), &info), 0) << FileName;
    // Masks off the file type bits and keeps the permission, setuid, setgid and sticky bits, so
    // the result compares with plain octal modes.
    return info.st_mode & 07777;
}

class AtomicWritePosix : public ::testing::Test {
protected:
    pmltest::TTempDir Dir;
};

TEST_F(AtomicWritePosix, FileModes)
{
    const std::string existing = Dir.File("existing.txt");
    rtltest::WriteBytes(existing, "old");
    ASSERT_EQ(::chmod(existing.c_str(), 0604), 0);
    rtl::WriteFileAtomic(existing, "new");
    EXPECT_EQ(ModeOf(existing), 0604u) << "an existing file keeps its mode";

    // Umask 027 removes group write and every bit for others: 0666 & ~027 = 0640. The previous
    // mask is restored right after, so later tests see the usual mask.
    const mode_t previousMask = ::umask(027);
    const std::string created = Dir.File("created.txt");
    rtl::WriteFileAtomic(created, "new");
    ::umask(previousMask);
    EXPECT_EQ(ModeOf(created), 0640u) << "a new file gets 0666 less the umask";
}

TEST_F(AtomicWritePosix, WritesThroughSymbolicLinks)
{
    std::filesystem::create_directory(Dir.Path() / "real");
    const std::string target = Dir.File("real/target.txt");
    rtltest::WriteBytes(target, "old");
    std::filesystem::create_symlink("real/target.txt", Dir.Path() / "link");
    std::filesystem::create_symlink("link", Dir.Path() / "link-to-link");
    std::filesystem::create_symlink("real/new.txt", Dir.Path() / "dangling");

    // The write lands in the file at the end of the link chain. The links stay links, and the
    // dangling link's target is created.
    rtl::WriteFileAtomic(Dir.File("link-to-link"), "through two links");
    rtl::WriteFileAtomic(Dir.File("dangling"), "created at the link's target");

    EXPECT_TRUE(std::filesystem::is_symlink(Dir.Path() / "link"));
    EXPECT_TRUE(std::filesystem::is_symlink(Dir.Path() / "link-to-link"));
    EXPECT_TRUE(std::filesystem::is_symlink(Dir.Path() / "dangling"));
    EXPECT_EQ(rtltest::ReadBytes(target), "through two links");
    EXPECT_EQ(rtltest::ReadBytes(Dir.File("real/new.txt")), "created at the link's target");
    // The listings must show no temporary file left beside the links or beside the targets.
    EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"real", "link", "link-to-link", "dangling"}));
    EXPECT_EQ(Dir.Entries("real"), (std::set<std::string>{"target.txt", "new.txt"}));
}

TEST_F(AtomicWritePosix, SymbolicLinkLoopFails)
{
    std::filesystem::create_symlink("b", Dir.Path() / "a");
    std::filesystem::create_symlink("a", Dir.Path() / "b");
    const std::string name = Dir.File("a");
    try {
        rtl::WriteFileAtomic(name, "x");
        ADD_FAILURE() << "no exception";
    } catch (const rtl::EFCreateError& e) {
        // Resolving the loop fails with ELOOP, which is reported as a create error, and nothing
        // new appears in the directory.
        EXPECT_EQ(e.Message(), "Cannot create file \"" + name + "\". " + rtl::SysErrorMessage(ELOOP));
    }
    EXPECT_EQ(Dir.Entries(), (std::set<std::string>{"a", "b"}));
}

} // namespace

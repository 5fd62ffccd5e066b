/*
 * Tests rtl::WriteFileAtomic and TStringList::SaveToFile through a fault hook that the library
 * calls at each named step of an atomic write. RecordingHook logs every step name and returns the
 * chosen errno for the step named in FailingStep, or zero otherwise. SetUp clears these globals
 * and installs the hook before each test, and TearDown removes it so later tests run without it.
 * The tests check that the steps run in the order create, write, sync, rename, and that a failure
 * at any step leaves the target's old bytes and no extra files.
 */
#include <rtl/Files.h>
#include <rtl/StringList.h>
#include <rtl/SysUtils.h>

#include "FileBytes.h"
#include "TempDir.h"

#include <gtest/gtest.h>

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
    // Zero lets the step go ahead. A nonzero value becomes that step's error, and its system
    // message appears in the exception.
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

    pmltest::TTempDir Dir;
};

// Holds every byte value from 0 to 255 once, so a write that alters NUL, CR, LF or high bytes
// shows up.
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
        // Rewritten on each pass so every row starts from the same old file.
        rtltest::WriteBytes(target, "old line\r\n");
        FailingStep = row.Step;
        FailingErrno = row.Errno;
        rtl::TStringList list;
        list.Add("new line");
        try {
            // The hook fires here too, so each injected errno surfaces as an EFCreateError
            // carrying that error's system message.
            list.SaveToFile(target);
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EFCreateError& e) {
            EXPECT_EQ(e.Message(), "Cannot create file \"" + target + "\". " + rtl::SysErrorMessage(row.Errno));
        }
        EXPECT_EQ(rtltest::ReadBytes(target), "old line\r\n");
        EXPECT_EQ(Dir.Entries(), std::set<std::string>{"list.txt"}) << "no temporary file stays behind";
    }
}

} // namespace

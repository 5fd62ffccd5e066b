// Whole-file reading and the steps of an atomic replacement, the same on
// every system: reading goes through TFileStream, whose peers open and read
// the system's files; the replacement's steps through TFileReplacement.
#include <rtl/Files.h>

#include <rtl/Streams.h>
#include <rtl/SysUtils.h>

#include "system/FileReplacement.h"

namespace rtl {

namespace {

TFileFaultHook FileFaultHook = nullptr;

[[noreturn]] void ThrowCreateError(const std::string& FileName, int Error)
{
    throw EFCreateError("Cannot create file \"" + FileName + "\". " + SysErrorMessage(Error));
}

// Runs the test hook for Step (when one is named), then Run unless the hook
// asked for a failure; the error of either is thrown.
template <class TRun>
void RunStep(const std::string& FileName, const char* Step, TRun&& Run)
{
    int error = Step != nullptr && FileFaultHook != nullptr ? FileFaultHook(Step) : 0;
    if (error == 0)
        error = Run();
    if (error != 0)
        ThrowCreateError(FileName, error);
}

} // namespace

std::string ReadWholeFile(const std::string& FileName)
{
    TFileStream file(FileName);
    return file.ReadRest();
}

void WriteFileAtomic(const std::string& FileName, std::string_view Data)
{
    TFileReplacement replacement(FileName);
    RunStep(FileName, nullptr, [&] { return replacement.Prepare(); });
    RunStep(FileName, "create", [&] { return replacement.CreateTemporary(); });
    RunStep(FileName, "write", [&] { return replacement.Write(Data); });
    RunStep(FileName, "sync", [&] { return replacement.Flush(); });
    RunStep(FileName, "rename", [&] { return replacement.Replace(); });
    replacement.Finish();
}

void SetFileFaultHook(TFileFaultHook Hook)
{
    FileFaultHook = Hook;
}

} // namespace rtl

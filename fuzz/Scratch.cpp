/*
 * Gives each process its own scratch directory. It is made on the first ScratchFile call through a
 * function-local static and removed recursively when statics are destroyed at a normal exit. The
 * byte helpers use std streams and the filesystem directly: failures to write or read go through
 * Require, and failures to remove are ignored.
 */
#include "Scratch.h"

#include "Checks.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace pmlfuzz {

namespace {

class TScratchDir {
public:
    TScratchDir()
    {
        std::error_code error;
        const std::filesystem::path shm = "/dev/shm";
        // The error_code overload stops a missing /dev/shm from throwing; the temp directory is
        // used unless /dev/shm is a writable directory.
        const std::filesystem::path base = std::filesystem::is_directory(shm, error) && ::access(shm.c_str(), W_OK) == 0
                                               ? shm
                                               : std::filesystem::temp_directory_path();
        // The process id keeps concurrent processes apart, for example pml-fuzz-4242.
        FPath = base / ("pml-fuzz-" + std::to_string(::getpid()));
        // This overload throws on failure; a directory that already exists is accepted.
        std::filesystem::create_directories(FPath);
    }
    ~TScratchDir()
    {
        std::error_code ignored;
        // Errors are swallowed so that the destructor never throws during exit.
        std::filesystem::remove_all(FPath, ignored);
    }
    // A copy would remove the same directory in its own destructor.
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;

    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

} // namespace

std::string ScratchFile(const std::string& Name)
{
    static const TScratchDir Dir;
    return (Dir.Path() / Name).string();
}

void WriteBytes(const std::string& FileName, std::string_view Data)
{
    std::ofstream out(FileName, std::ios::binary | std::ios::trunc);
    out.write(Data.data(), static_cast<std::streamsize>(Data.size()));
    // Closing first means a failed flush also sets the fail state that is checked next.
    out.close();
    Require(!out.fail(), "the scratch file " + FileName + " can be written");
}

std::string ReadBytes(const std::string& FileName)
{
    std::ifstream in(FileName, std::ios::binary);
    Require(in.is_open(), "the file " + FileName + " exists");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void RemoveFile(const std::string& FileName)
{
    std::error_code ignored;
    std::filesystem::remove(FileName, ignored);
}

} // namespace pmlfuzz

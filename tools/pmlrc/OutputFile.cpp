#include "OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <system_error>
#include <utility>

namespace pmlrc {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void ThrowWriteError(const std::string& Path, const std::string& Reason)
{
    throw EOutputError(Path + ": cannot write file: " + Reason);
}

// A name beside Path that no file has yet.
std::string TemporaryName(const std::string& Path)
{
    std::random_device random;
    for (;;) {
        std::string name = Path + ".tmp." + std::to_string(random() % 1000000);
        std::error_code error;
        if (!fs::exists(name, error))
            return name;
    }
}

} // namespace

// The temporary file is not flushed to disk before the rename: a generated
// file that a crash leaves empty is made again by the next build, and builds
// should not wait for the disk.
TPendingFile::TPendingFile(std::string Path, std::string_view Contents) : FPath(std::move(Path))
{
    const std::string temporary = TemporaryName(FPath);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(temporary.c_str(), "wb"), &std::fclose);
    if (file == nullptr)
        ThrowWriteError(FPath, std::strerror(errno));
    FTemporaryPath = temporary;

    int error = 0;
    if (std::fwrite(Contents.data(), 1, Contents.size(), file.get()) != Contents.size())
        error = errno != 0 ? errno : EIO;
    if (std::fclose(file.release()) != 0 && error == 0)
        error = errno;
    // A file that is replaced keeps its permissions; a new one has what
    // the process gives new files.
    std::error_code status;
    const fs::file_status existing = fs::status(FPath, status);
    if (error == 0 && !status && fs::exists(existing)) {
        std::error_code copied;
        fs::permissions(FTemporaryPath, existing.permissions(), copied);
        error = copied.value();
    }
    if (error != 0) {
        std::remove(FTemporaryPath.c_str());
        ThrowWriteError(FPath, std::strerror(error));
    }
}

TPendingFile::~TPendingFile()
{
    if (!FTemporaryPath.empty())
        std::remove(FTemporaryPath.c_str());
}

void TPendingFile::Commit()
{
    std::error_code error;
    fs::rename(FTemporaryPath, FPath, error);
    if (error)
        ThrowWriteError(FPath, error.message());
    FTemporaryPath.clear();
}

} // namespace pmlrc

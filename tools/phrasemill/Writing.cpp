#include "Writing.h"

#include <rtl/SysUtils.h>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace phrasemill {

void Writing(const std::string& FileName, const std::function<void()>& Write)
{
    try {
        Write();
    } catch (const rtl::EFCreateError&) {
        const std::string path = rtl::ExtractFilePath(FileName);
        const std::string directory = path.empty() ? std::string(".") : path;
        const int error = ::access(directory.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
        if (error == EACCES || error == EROFS || error == EPERM)
            throw rtl::EFCreateError("Cannot create file \"" + FileName + "\". The directory \"" + directory +
                                     "\" does not allow creating the temporary file that replaces it (" +
                                     std::strerror(error) + ")");
        throw;
    }
}

} // namespace phrasemill

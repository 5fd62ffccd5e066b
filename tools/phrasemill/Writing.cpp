/*
 * Runs a write that replaces a file; when it fails to create a file, it asks whether the file's
 * directory refuses new files and rethrows with that reason, or else rethrows unchanged.
 */
#include "Writing.h"

#include <rtl/Files.h>
#include <rtl/SysUtils.h>

namespace phrasemill {

void Writing(const std::string& FileName, const std::function<void()>& Write)
{
    try {
        Write();
    } catch (const rtl::EFCreateError&) {
        const std::string path = rtl::ExtractFilePath(FileName);
        // An empty path, meaning a name without a directory, is checked as the current directory.
        const std::string directory = path.empty() ? std::string(".") : path;
        const std::string refused = rtl::NewFilesRefusedIn(directory);
        if (!refused.empty())
            throw rtl::EFCreateError("Cannot create file \"" + FileName + "\". The directory \"" + directory +
                                     "\" does not allow creating the temporary file that replaces it (" + refused +
                                     ")");
        throw;
    }
}

} // namespace phrasemill

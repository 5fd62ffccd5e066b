// Replacing an output file all at once, so that a failed or interrupted run
// leaves the previous output as it was.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace pmlrc {

// An output that cannot be written. what() is "path: cannot write file: reason".
class EOutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// New contents for Path, held in a temporary file beside it until Commit
// renames it over Path (a rename within one directory replaces the file at
// once). A pending file that is never committed is removed. The new file
// keeps the permissions of the one it replaces; a new one gets what the
// process gives new files (0666 less the umask on POSIX systems).
class TPendingFile {
public:
    // Throws EOutputError when the temporary file cannot be written.
    TPendingFile(std::string Path, std::string_view Contents);
    ~TPendingFile();
    TPendingFile(const TPendingFile&) = delete;
    TPendingFile& operator=(const TPendingFile&) = delete;

    // Throws EOutputError when the rename fails.
    void Commit();

private:
    std::string FPath;
    std::string FTemporaryPath; // empty once committed
};

} // namespace pmlrc

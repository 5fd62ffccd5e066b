/*
 * Creates a uniquely named directory under the system temporary directory on construction and
 * removes it, with its contents, on destruction.
 */
#include "TempDir.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace PmlBench {

TTempDir::TTempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "pmlbench.XXXXXX").string();
    // mkdtemp overwrites the trailing XXXXXX of pattern in place, so on success pattern holds the
    // created path.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::filesystem::filesystem_error("cannot create a temporary directory", pattern,
                                                std::error_code(errno, std::generic_category()));
    FPath = pattern;
}

TTempDir::~TTempDir()
{
    std::error_code ignored;
    // The error_code overload keeps remove_all from throwing out of the destructor.
    std::filesystem::remove_all(FPath, ignored);
}

} // namespace PmlBench

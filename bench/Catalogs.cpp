/*
 * Holds one temporary directory in a function-local static shared by all callers.
 */
#include "Catalogs.h"

#include "TempDir.h"

namespace PmlBench {

const std::filesystem::path& CatalogDirectory()
{
    static const pmltest::TTempDir directory;
    return directory.Path();
}

} // namespace PmlBench

#include "Catalogs.h"

#include "TempDir.h"

namespace PmlBench {

const std::filesystem::path& CatalogDirectory()
{
    static const TTempDir directory;
    return directory.Path();
}

} // namespace PmlBench

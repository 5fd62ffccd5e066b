// phrasemill built without libgettextpo has no PO commands.
#include "Commands.h"
#include "PoFile.h"

namespace phrasemill {

// Checked before any PO work is attempted; in this build PoHeader, PoFileText and ReadPoFile all
// throw through Missing instead of returning.
const bool PoFilesBuiltIn = false;

namespace {

// Declared noreturn so the functions below, which promise a return value, need no return statement
// after calling it.
[[noreturn]] void Missing()
{
    throw ENotBuiltIn("this phrasemill was built without PO files (libgettextpo)");
}

} // namespace

std::vector<std::pair<std::string, std::string>> PoHeader(const std::string&, const std::string&, int,
                                                          const std::vector<TPoEntry>&)
{
    Missing();
}

std::string PoFileText(const TPoCatalog&)
{
    Missing();
}

TPoCatalog ReadPoFile(const std::string&)
{
    Missing();
}

} // namespace phrasemill

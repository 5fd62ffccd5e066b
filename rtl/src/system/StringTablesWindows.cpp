// String tables are the modules' own string-table resources, loaded by the
// system: the run time's loads reach user32 through the run time's own
// import, which no translator unit replaces.
#include "system/StringTableLookup.h"

#include <rtl/WinApi.h>

namespace rtl {

int LoadTableString(HINSTANCE Instance, UINT Identifier, char* Buffer, int BufferMax)
{
    if (Buffer == nullptr || BufferMax < 1)
        return 0;
    // Larger identifiers name no string table entry; user32 would take only
    // their low 16 bits.
    const int length =
        Identifier < ResStringIdentifierLimit ? ::LoadStringA(Instance, Identifier, Buffer, BufferMax) : 0;
    if (length <= 0)
        Buffer[0] = '\0';
    return length > 0 ? length : 0;
}

void ForgetWideTexts(const TStringTable*) {}

} // namespace rtl

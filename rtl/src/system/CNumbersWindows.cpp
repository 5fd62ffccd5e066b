#include "system/CNumbers.h"

#include <stdlib.h>

namespace rtl {

long double StrToLongDoubleC(const char* Text, char** End)
{
    // MinGW-w64's own strtold reads the 80-bit extended (the system's
    // reads a double); its decimal point is the C run time's, a '.' unless
    // the program calls setlocale, which the platform layer never does.
    return ::__mingw_strtold(Text, End);
}

} // namespace rtl

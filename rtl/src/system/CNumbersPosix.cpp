/*
 * Parses through one C locale, made on the first call and kept after.
 */
#include "system/CNumbers.h"

#include <locale.h>
#include <stdlib.h>

namespace rtl {

long double StrToLongDoubleC(const char* Text, char** End)
{
    static const locale_t CLocale = ::newlocale(LC_ALL_MASK, "C", nullptr);
    return ::strtold_l(Text, End, CLocale);
}

} // namespace rtl

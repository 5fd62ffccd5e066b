/*
 * Gives the Win32 string, module-name and code-page calls C linkage on POSIX. String loads pass
 * straight to the run time's table lookup. Module names come from its module-file lookup, cut to
 * the caller's buffer. The ANSI code page is read from the codeset of the environment's locale and
 * matched against a table of codeset spellings.
 */
#include <rtl/WinApi.h>

#include <rtl/Ascii.h>
#include <rtl/ModuleFiles.h>

#include "system/StringTableLookup.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

struct TCodePageName {
    const char* Name; // upper case, without '-', '_' and '.'
    rtl::UINT CodePage;
};

// Names are compared exactly after normalisation, so each entry must be in its stripped,
// upper-case form. Several spellings may share a page: "CP1252" and "WINDOWS1252" both give 1252.
constexpr TCodePageName CodePageNames[] = {
    {"UTF8", 65001},
    {"ANSIX341968", 20127},
    {"ASCII", 20127},
    {"USASCII", 20127},
    {"ISO88591", 28591},
    {"ISO88592", 28592},
    {"ISO88593", 28593},
    {"ISO88594", 28594},
    {"ISO88595", 28595},
    // The Arabic and Hebrew single-byte sets count as the ANSI code pages
    // of those locales, which is what programs test for right-to-left.
    {"ISO88596", 1256},
    {"ISO88597", 28597},
    {"ISO88598", 1255},
    {"ISO88599", 28599},
    {"ISO885913", 28603},
    {"ISO885915", 28605},
    {"CP1250", 1250},
    {"CP1251", 1251},
    {"CP1252", 1252},
    {"CP1253", 1253},
    {"CP1254", 1254},
    {"CP1255", 1255},
    {"CP1256", 1256},
    {"CP1257", 1257},
    {"CP1258", 1258},
    {"WINDOWS1250", 1250},
    {"WINDOWS1251", 1251},
    {"WINDOWS1252", 1252},
    {"WINDOWS1253", 1253},
    {"WINDOWS1254", 1254},
    {"WINDOWS1255", 1255},
    {"WINDOWS1256", 1256},
    {"WINDOWS1257", 1257},
    {"WINDOWS1258", 1258},
    {"KOI8R", 20866},
    {"KOI8U", 21866},
    {"IBM437", 437},
    {"CP437", 437},
    {"IBM850", 850},
    {"CP850", 850},
    {"IBM866", 866},
    {"CP866", 866},
    {"TIS620", 874},
    {"SHIFTJIS", 932},
    {"WINDOWS31J", 932},
    {"EUCJP", 20932},
    {"GB2312", 936},
    {"GBK", 936},
    {"GB18030", 54936},
    {"EUCKR", 51949},
    {"CP949", 949},
    {"BIG5", 950},
    {"BIG5HKSCS", 950},
};

// Drops '-', '_' and '.' and upper-cases the rest before the linear search, so "utf-8" becomes
// "UTF8" and yields 65001. Any name not in the table falls back to 20127.
rtl::UINT CodePageOfCodeset(std::string_view Codeset)
{
    char key[32];
    std::size_t length = 0;
    for (char c : Codeset) {
        if (c == '-' || c == '_' || c == '.')
            continue;
        // The key has room for 31 kept characters, so a codeset with 32 or more gives the same
        // fallback as an unknown name.
        if (length + 1 == sizeof key)
            return 20127;
        key[length++] = rtl::AsciiUpper(c);
    }
    const std::string_view normalized(key, length);
    for (const TCodePageName& entry : CodePageNames)
        if (normalized == entry.Name)
            return entry.CodePage;
    return 20127;
}

} // namespace

extern "C" {

int LoadStringA(rtl::HINSTANCE Instance, rtl::UINT Identifier, char* Buffer, int BufferMax)
{
    // Forwarded unchanged: the buffer rules and the answer on a missing string are those of the
    // table lookup.
    return rtl::LoadTableString(Instance, Identifier, Buffer, BufferMax);
}

int LoadStringW(rtl::HINSTANCE Instance, rtl::UINT Identifier, rtl::WCHAR* Buffer, int BufferMax)
{
    return rtl::LoadTableStringW(Instance, Identifier, Buffer, BufferMax);
}

rtl::DWORD GetModuleFileNameA(rtl::HMODULE Module, char* Filename, rtl::DWORD Size)
{
    if (Filename == nullptr || Size == 0)
        return 0;
    const std::string path = rtl::ModuleFileName(Module);
    if (path.empty())
        return 0;
    // Copies at most Size - 1 bytes and returns the count copied, not the path's full length: a
    // 20-byte path with Size 8 gives 7 bytes and the result 7.
    const std::size_t count = std::min<std::size_t>(path.size(), Size - 1);
    std::memcpy(Filename, path.data(), count);
    Filename[count] = '\0';
    return static_cast<rtl::DWORD>(count);
}

rtl::UINT GetACP()
{
    // The user's locale as the environment names it, whatever the program
    // has passed to setlocale.
    locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    // If the environment's locale cannot be built, the answer is the same fallback that
    // CodePageOfCodeset gives for an unknown codeset.
    if (locale == static_cast<locale_t>(nullptr))
        return 20127;
    // The codeset text belongs to the locale, so it is matched before freelocale releases it.
    const rtl::UINT codePage = CodePageOfCodeset(::nl_langinfo_l(CODESET, locale));
    ::freelocale(locale);
    return codePage;
}

} // extern "C"

#include <rtl/WinApi.h>

#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

// glibc's newlocale loses the search path it builds from LOCPATH (a few
// bytes per call); the test below sets LOCPATH, so the leak checker would
// blame that on the test program.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:__argz_add_sep\n";
}

namespace {

// Sets an environment variable for one scope and restores it after.
class TScopedEnv {
public:
    TScopedEnv(const char* Name, const std::string& Value) : FName(Name)
    {
        if (const char* old = std::getenv(Name))
            FOld = old;
        ::setenv(Name, Value.c_str(), 1);
    }
    ~TScopedEnv()
    {
        if (FOld)
            ::setenv(FName, FOld->c_str(), 1);
        else
            ::unsetenv(FName);
    }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    const char* FName;
    std::optional<std::string> FOld;
};

TEST(CodePage, BuiltInLocales)
{
    const struct {
        std::string Locale;
        rtl::UINT Expected;
    } cases[] = {
        {"C", 20127},
        {"POSIX", 20127},
        {"C.UTF-8", 65001},
        {"no_SUCH.locale", 20127},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE("LC_ALL=" + row.Locale);
        TScopedEnv locale("LC_ALL", row.Locale);
        EXPECT_EQ(GetACP(), row.Expected);
    }
}

TEST(CodePage, ComesFromTheCharacterSetOfTheLocale)
{
    // Machines rarely carry locales in these character sets, so the test
    // compiles its own from the POSIX locale into a directory of its own.
    const struct {
        std::string Charmap;
        rtl::UINT Expected;
    } cases[] = {
        {"UTF-8", 65001},
        {"ISO-8859-1", 28591},
        {"ISO-8859-15", 28605},
        {"CP1252", 1252},
        {"CP1251", 1251},
        {"KOI8-R", 20866},
        {"ANSI_X3.4-1968", 20127},
        {"ISO-8859-5", 28595},
        {"EUC-JP", 20932},
        {"ARMSCII-8", 20127},
        // Hebrew and Arabic, whichever of their sets the locale uses.
        {"ISO-8859-8", 1255},
        {"CP1255", 1255},
        {"ISO-8859-6", 1256},
        {"CP1256", 1256},
    };
    pmltest::TTempDir dir;
    TScopedEnv path("LOCPATH", dir.Path().string());
    int compiled = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE("character set " + row.Charmap);
        const std::string name = "test." + row.Charmap;
        const std::string command =
            "localedef -c -i POSIX -f " + row.Charmap + " '" + dir.File(name) + "' >/dev/null 2>&1";
        std::system(command.c_str());
        if (!std::filesystem::exists(dir.Path() / name / "LC_CTYPE"))
            continue;
        ++compiled;
        TScopedEnv locale("LC_ALL", name);
        EXPECT_EQ(GetACP(), row.Expected);
    }
    if (compiled == 0)
        GTEST_SKIP() << "localedef or the character maps are not installed";
}

} // namespace

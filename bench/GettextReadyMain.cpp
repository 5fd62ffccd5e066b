// pmlgettextready: the gettext peer of pmlready, one process that makes
// gettext's first lookup in a catalog compiled with msgfmt: what a program
// translated by gettext pays at start. Only the C library is used, so the
// process loads what a C program loads.
//
//   pmlgettextready DIRECTORY DOMAIN MSGID
//
// DIRECTORY holds xx/LC_MESSAGES/DOMAIN.mo. Prints the length of MSGID's
// translation (-1 when gettext gives MSGID back).
#include <libintl.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s DIRECTORY DOMAIN MSGID\n", argv[0]);
        return 2;
    }
    // glibc translates nothing in the "C" locale; any UTF-8 locale and a
    // language named by LANGUAGE do.
    ::setenv("LANGUAGE", "xx", 1);
    if (std::setlocale(LC_ALL, "C.UTF-8") == nullptr && std::setlocale(LC_ALL, "en_US.UTF-8") == nullptr) {
        std::fprintf(stderr, "pmlgettextready: no UTF-8 locale\n");
        return 1;
    }
    if (::bindtextdomain(argv[2], argv[1]) == nullptr)
        return 1;
    const char* translation = ::dgettext(argv[2], argv[3]);
    std::printf("%d\n", translation == argv[3] ? -1 : static_cast<int>(std::strlen(translation)));
    return 0;
}

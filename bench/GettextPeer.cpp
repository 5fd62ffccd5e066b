/*
 * Builds, once per corpus size, a gettext catalog of the corpus's translations and returns the
 * name of its text domain. GettextDomain first switches the process to a UTF-8 locale and the
 * pseudo language through SelectLocale. It then writes a PO file with WritePoFile and compiles it
 * with msgfmt into root/xx/LC_MESSAGES. Finally it binds the domain to root and checks one hit
 * with dgettext before caching the name. Two corpora with the same number of originals share one
 * cached domain.
 */
#include "GettextPeer.h"

#include "Catalogs.h"
#include "ExternalTool.h"
#include "Mismatch.h"

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>

namespace PmlBench {

namespace {

// Directory name of the catalogs' language; any name works once LANGUAGE
// names it.
constexpr const char* Language = "xx";

void SelectLocale()
{
    // If the lambda throws, the static stays uninitialized, so the next call tries the locales
    // again.
    static const bool selected = [] {
        ::setenv("LANGUAGE", Language, 1);
        for (const char* locale : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
            if (std::setlocale(LC_ALL, locale) != nullptr)
                return true;
        throw std::runtime_error("gettext: no UTF-8 locale available (tried C.UTF-8 and en_US.UTF-8)");
    }();
    (void)selected;
}

// Escapes only double quotes and backslashes, so a"b\c becomes "a\"b\\c".
std::string PoString(std::string_view Text)
{
    std::string quoted = "\"";
    for (const char c : Text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

void WritePoFile(const std::filesystem::path& Path, const TCorpus& Corpus)
{
    const TStringPool& pool = TStringPool::Instance();
    std::ofstream po(Path, std::ios::binary);
    // The header entry, with an empty msgid, declares UTF-8, so msgfmt takes the texts that follow
    // as UTF-8.
    po << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    for (std::size_t i = 0; i < Corpus.Originals(); ++i)
        po << "msgid " << PoString(pool.Original(i)) << "\nmsgstr " << PoString(pool.Translation(i)) << "\n\n";
    // Closing flushes first, so a failed final write also shows in the stream state checked next.
    po.close();
    if (!po)
        throw std::runtime_error(std::string("gettext: cannot write ").append(Path.string()));
}

} // namespace

const char* GettextDomain(const TCorpus& Corpus)
{
    // The map's nodes never move and entries are never erased, so each c_str() handed out stays
    // valid for the whole process.
    static std::map<std::size_t, std::string> domains;
    auto found = domains.find(Corpus.Originals());
    if (found != domains.end())
        return found->second.c_str();

    SelectLocale();
    const std::string domain = std::string("pmlbench").append(std::to_string(Corpus.Originals()));
    const std::filesystem::path root = CatalogDirectory() / "gettext";
    const std::filesystem::path messages = root / Language / "LC_MESSAGES";
    std::filesystem::create_directories(messages);
    const std::filesystem::path po = CatalogDirectory() / (domain + ".po");
    WritePoFile(po, Corpus);
    RunTool({PMLBENCH_MSGFMT, "-o", (messages / (domain + ".mo")).string(), po.string()});
    if (::bindtextdomain(domain.c_str(), root.c_str()) == nullptr)
        throw std::runtime_error("gettext: bindtextdomain failed for " + domain);

    const TLookups& hits = Corpus.Hits();
    // Copied so that dgettext gets a NUL-terminated C string.
    const std::string original(hits.Originals[0]);
    const std::string problem =
        Mismatch("gettext " + domain, hits.Expected[0], ::dgettext(domain.c_str(), original.c_str()));
    if (!problem.empty())
        throw std::runtime_error(problem);
    // Only a domain that passed the check is cached, so after a failure the next call rebuilds the
    // catalog.
    return domains.emplace(Corpus.Originals(), domain).first->second.c_str();
}

} // namespace PmlBench

/*
 * Builds, once per corpus size, a QTranslator loaded with the corpus's translations. QtTranslator
 * writes the corpus as a .ts XML file with WriteTsFile and compiles it to .qm with lrelease. It
 * then loads the .qm and checks one hit before keeping the translator. Translators are cached by
 * the number of originals and live until the process ends, so the returned reference stays valid.
 */
#include "QtPeer.h"

#include "Catalogs.h"
#include "ExternalTool.h"
#include "Mismatch.h"

#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

namespace PmlBench {

namespace {

// Escapes the characters that can break element text, so a<b&c becomes a&lt;b&amp;c.
std::string XmlText(std::string_view Text)
{
    std::string escaped;
    for (const char c : Text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

void WriteTsFile(const std::filesystem::path& Path, const TCorpus& Corpus)
{
    const TStringPool& pool = TStringPool::Instance();
    std::ofstream ts(Path, std::ios::binary);
    // Every message sits in one context named QtContext, so translate(QtContext, ...) finds them
    // all.
    ts << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
          "<TS version=\"2.1\" language=\"xx\">\n<context>\n<name>"
       << QtContext << "</name>\n";
    for (std::size_t i = 0; i < Corpus.Originals(); ++i)
        ts << "<message><source>" << XmlText(pool.Original(i)) << "</source><translation>"
           << XmlText(pool.Translation(i)) << "</translation></message>\n";
    ts << "</context>\n</TS>\n";
    // Closing flushes first, so a failed final write also shows in the stream state checked next.
    ts.close();
    if (!ts)
        throw std::runtime_error(std::string("Qt: cannot write ").append(Path.string()));
}

} // namespace

const QTranslator& QtTranslator(const TCorpus& Corpus)
{
    static std::map<std::size_t, std::unique_ptr<QTranslator>> translators;
    // operator[] inserts an empty pointer on the first call for a size; if the build then throws,
    // the slot stays empty and the next call builds again.
    std::unique_ptr<QTranslator>& translator = translators[Corpus.Originals()];
    if (translator != nullptr)
        return *translator;

    const std::string name = std::string("pmlbench").append(std::to_string(Corpus.Originals()));
    const std::filesystem::path ts = CatalogDirectory() / (name + ".ts");
    const std::filesystem::path qm = CatalogDirectory() / (name + ".qm");
    WriteTsFile(ts, Corpus);
    RunTool({PMLBENCH_LRELEASE, "-silent", ts.string(), "-qm", qm.string()});
    // Kept in a local until checked, so a translator that fails never enters the cache.
    auto loaded = std::make_unique<QTranslator>();
    if (!loaded->load(QString::fromStdString(qm.string())))
        throw std::runtime_error(std::string("Qt: cannot load ").append(qm.string()));

    const TLookups& hits = Corpus.Hits();
    const std::string original(hits.Originals[0]);
    const std::string problem =
        Mismatch("QTranslator " + name, hits.Expected[0], loaded->translate(QtContext, original.c_str()).toStdString());
    if (!problem.empty())
        throw std::runtime_error(problem);
    translator = std::move(loaded);
    return *translator;
}

} // namespace PmlBench

// pmlready: one process that makes a translator ready from one file and
// looks one string up, timed from the inside. The start-up benchmark
// (pmlstartbench) runs it as a fresh process for every figure, as an
// application meets its translations once, at start.
//
//   pmlready MODE FILE ORIGINAL [ORIGINALS]
//
// MODE   form        the first translator of the form file FILE, as a table
//                    (Pml::ReadFormTranslators)
//        app         the form file FILE read as the application reads it
//                    (rtl::ReadComponentResFile): a form with its live
//                    translator, its import slots armed
//        properties  the table of Form1 for locale 7 from the properties
//                    file FILE
//        dictionary  the originals of ORIGINALS (one escaped per line, read
//                    before the clock starts) translated from the
//                    dictionary FILE
//        po          the entries of the PO file FILE, read by libgettextpo
//        none        nothing: what the process costs by itself
//
// Prints "ready_us rss_before_kb rss_after_kb table_bytes length": the time
// from opening FILE to a table whose lookups work, the peak resident set
// before and after, the heap the finished table holds, and the length of
// ORIGINAL's translation (-1 when it has none).
#include <Pml/Dictionary.h>
#include <Pml/FormTables.h>
#include <Pml/Literals.h>
#include <Pml/Phrasemill.h>
#include <Pml/PropertiesFile.h>
#include <Pml/Table.h>

#include "PoFile.h"

#include <rtl/Files.h>
#include <rtl/FormFiles.h>
#include <rtl/TextLines.h>

#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

long PeakRssKb()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::size_t HeapBytes()
{
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s form|app|properties|dictionary|po|none FILE ORIGINAL [ORIGINALS]\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const std::string file = argv[2];
    const std::string original = argv[3];
    try {
        Pml::TTable table(7);
        std::unique_ptr<rtl::TComponent> form;
        Pml::TPhrasemill* translator = nullptr;
        if (mode == "dictionary") {
            if (argc < 5)
                throw std::runtime_error("dictionary needs the file of originals");
            const Pml::TTable::TBatch batch(table);
            const std::string originals = rtl::ReadWholeFile(argv[4]);
            for (const std::string_view line : rtl::SplitLines(originals))
                table.SetTranslation(Pml::ReadString(line), "");
        }
        const long rssBefore = PeakRssKb();
        const std::size_t heapBefore = HeapBytes();
        const auto start = std::chrono::steady_clock::now();
        if (mode == "form") {
            std::vector<Pml::TFormTranslator> translators = Pml::ReadFormTranslators(file);
            if (translators.empty())
                throw std::runtime_error(file + " holds no translator");
            table = std::move(translators.front().Table);
        } else if (mode == "app") {
            form.reset(rtl::ReadComponentResFile(file));
            translator = dynamic_cast<Pml::TPhrasemill*>(form->FindComponent("Phrasemill1"));
            if (translator == nullptr)
                throw std::runtime_error(file + " holds no Phrasemill1");
        } else if (mode == "properties") {
            if (!Pml::LoadPropertiesFile(table, "Form1", file))
                throw std::runtime_error(file + " not found");
        } else if (mode == "dictionary") {
            if (!Pml::ImportDictionary(table, file))
                throw std::runtime_error(file + " not found");
        } else if (mode == "po") {
            const phrasemill::TPoCatalog catalog = phrasemill::ReadPoFile(file);
            const Pml::TTable::TBatch batch(table);
            for (const phrasemill::TPoEntry& entry : catalog.Entries)
                table.SetTranslation(entry.Original, entry.Translation);
        } else if (mode != "none") {
            throw std::runtime_error("unknown mode " + mode);
        }
        const auto ready = std::chrono::steady_clock::now();
        char buffer[4096];
        int length = -1;
        if (translator != nullptr) {
            std::snprintf(buffer, sizeof buffer, "%s", original.c_str());
            int found = 0;
            if (translator->TranslateBuffer(buffer, found, sizeof buffer))
                length = found;
        } else if (mode != "none") {
            length = table.Translate(original, buffer, sizeof buffer);
        }
        std::printf("%.1f %ld %ld %zu %d\n", std::chrono::duration<double, std::micro>(ready - start).count(),
                    rssBefore, PeakRssKb(), HeapBytes() - heapBefore, length);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pmlready: %s\n", error.what());
        return 1;
    }
    return 0;
}

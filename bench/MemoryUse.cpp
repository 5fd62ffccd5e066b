#include "MemoryUse.h"

#include "Corpus.h"
#include "Translators.h"

#include <Pml/Phrasemill.h>

#include <malloc.h>

#include <cstdio>
#include <exception>
#include <memory>

namespace PmlBench {

namespace {

constexpr double TargetBytesPerEntry = 96;

// Bytes of heap in use: the chunks of the main arena (headers included)
// and the blocks big enough to be mapped on their own, such as a long
// list's item array.
std::size_t HeapInUse()
{
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

void Report(std::size_t Entries)
{
    TStringPool& pool = TStringPool::Instance();
    pool.Reserve(Entries);
    std::size_t textBytes = 0;
    for (std::size_t i = 0; i < Entries; ++i)
        textBytes += pool.Original(i).size() + pool.Translation(i).size();

    auto translator = std::make_unique<Pml::TPhrasemill>(nullptr);
    const std::size_t before = HeapInUse();
    FillTranslator(*translator, 0, Entries);
    const std::size_t after = HeapInUse();
    translator.reset();

    const double heap = static_cast<double>(after - before);
    const double perEntry = (heap - static_cast<double>(textBytes)) / static_cast<double>(Entries);
    std::printf("memory %6zu entries: heap %9.0f B, texts %9zu B (%.1f B per entry)\n", Entries, heap, textBytes,
                static_cast<double>(textBytes) / static_cast<double>(Entries));
    std::printf("target bytes per entry beyond the texts at %-6zu %26.1f B  (<= %.0f)  %s\n", Entries, perEntry,
                TargetBytesPerEntry, perEntry <= TargetBytesPerEntry ? "met" : "MISSED");
}

} // namespace

int ReportMemoryUse()
{
    try {
        // FillTranslator's own sort buffer is freed before the second
        // reading, so only the table remains in the difference.
        Report(10'000);
        Report(100'000);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "pmlbench: %s\n", error.what());
        return 1;
    }
    return 0;
}

} // namespace PmlBench

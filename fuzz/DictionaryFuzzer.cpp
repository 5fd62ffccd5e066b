// The dictionary reader (TPhrasemill::TranslateFrom) on a table and a file
// holding any bytes, held to the step-by-step import; then lookups in the
// table it filled, the export merged into the same file (held to the
// step-by-step export), and an export into a new file read back.
#include "ArmedInterception.h"
#include "Checks.h"
#include "ReferenceAlgorithms.h"
#include "Scratch.h"
#include "TableText.h"

#include <Pml/Literals.h>
#include <Pml/LookupIndex.h>
#include <Pml/Phrasemill.h>
#include <Pml/SortList.h>

#include <rtl/Reclamation.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The originals the lines of Text name (unescaped), in file order; lines
// end at each CR or LF and the first TAB ends the original.
std::vector<std::string> OriginalsNamedIn(std::string_view Text)
{
    std::vector<std::string> originals;
    std::size_t start = 0;
    while (start <= Text.size()) {
        std::size_t end = Text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = Text.size();
        const std::string_view line = Text.substr(start, end - start);
        if (const std::size_t tab = line.find('\t'); tab != std::string_view::npos)
            originals.push_back(Pml::ReadString(line.substr(0, tab)));
        start = end + 1;
    }
    return originals;
}

// Originals that seeds and dictionaries use, and every other one that the
// file names, so that some lines find their original and some do not.
std::vector<std::string> TableOriginals(const std::vector<std::string>& Named)
{
    std::vector<std::string> originals = {"", "Cancel", "Help", "Line 1\r\nLine 2", "C:\\new", "a\tb"};
    for (std::size_t i = 0; i < Named.size(); i += 2)
        originals.push_back(Named[i]);
    return originals;
}

void Fill(Pml::TPhrasemill& Translator, const std::vector<std::string>& Originals, const std::string& Translation)
{
    for (const std::string& original : Originals)
        Translator.SetTranslation(original, Translation);
}

const Pml::TSortList& OriginalsOf(const Pml::TPhrasemill& Translator)
{
    return dynamic_cast<const Pml::TSortList&>(*Translator.ResStrings());
}

// SortFind against a plain search, in both modes, for each key, and the
// translator's hash index against SortFind.
void CheckLookups(const Pml::TPhrasemill& Translator, const std::vector<std::string>& Keys)
{
    const Pml::TSortList& originals = OriginalsOf(Translator);
    const rtl::TReadSection section;
    const Pml::TLookupTable* table = Translator.LookupTable();
    for (const std::string& key : Keys) {
        int lowerBound = 0;
        while (lowerBound < originals.Count() && originals.StringView(lowerBound) < std::string_view(key))
            ++lowerBound;
        const bool present = lowerBound < originals.Count() && originals.StringView(lowerBound) == key;

        int position = -1;
        pmlfuzz::Require(originals.SortFind(key, position) == present, "SortFind finds what is there");
        pmlfuzz::Require(position == lowerBound, "SortFind gives the lower bound");
        int slot = 0;
        pmlfuzz::Require(originals.SortFind(key, slot) == present, "SortFind finds what is there by slot");
        if (present)
            pmlfuzz::Require(slot == rtl::ObjectToInt(originals.ObjectAt(lowerBound)), "SortFind gives the slot");

        const Pml::TLookupEntry* entry = table != nullptr ? table->Find(key, Pml::TLookupTable::Hash(key)) : nullptr;
        pmlfuzz::Require((entry != nullptr) == present, "the index finds what SortFind finds");
        if (present)
            pmlfuzz::Require(entry->Slot == slot, "the index gives SortFind's slot");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    pmlfuzz::KeepInterceptionArmed();
    const std::string input(reinterpret_cast<const char*>(Data), Size);
    const std::string file = pmlfuzz::ScratchFile("dictionary.txt");
    pmlfuzz::WriteBytes(file, input);

    const std::vector<std::string> named = OriginalsNamedIn(input);
    const std::vector<std::string> originals = TableOriginals(named);
    Pml::TPhrasemill imported(nullptr);
    Fill(imported, originals, "old");
    Pml::TPhrasemill expected(nullptr);
    Fill(expected, originals, "old");

    pmlfuzz::Require(imported.TranslateFrom(file), "the file exists");
    reference::TranslateFrom(input, expected);
    pmlfuzz::RequireSame(pmlfuzz::TableText(expected), pmlfuzz::TableText(imported),
                         "TranslateFrom builds the table that the step-by-step import builds");

    std::vector<std::string> keys = originals;
    keys.insert(keys.end(), named.begin(), named.end());
    CheckLookups(imported, keys);

    const std::string merged = reference::TranslateTo(input, OriginalsOf(imported), *imported.Translations());
    imported.TranslateTo(file);
    pmlfuzz::RequireSame(merged, pmlfuzz::ReadBytes(file), "TranslateTo writes what the step-by-step export writes");

    const std::string exported = pmlfuzz::ScratchFile("exported.txt");
    pmlfuzz::RemoveFile(exported);
    imported.TranslateTo(exported);
    Pml::TPhrasemill readBack(nullptr);
    Fill(readBack, originals, "");
    pmlfuzz::Require(readBack.TranslateFrom(exported), "the exported file exists");
    pmlfuzz::RequireSame(pmlfuzz::EntriesText(imported), pmlfuzz::EntriesText(readBack),
                         "TranslateTo into a new file, then TranslateFrom gives the same table");
    return 0;
}

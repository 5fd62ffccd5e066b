#include "Table.h"

namespace phrasemill {

TTableCount CountOf(const Pml::TPhrasemill& Translator)
{
    const rtl::TStrings& originals = *Translator.ResStrings();
    TTableCount count;
    count.Originals = originals.Count();
    for (int i = 0; i < originals.Count(); ++i)
        count.Translated += Translator.TranslationOf(originals.Strings(i)).empty() ? 0 : 1;
    return count;
}

std::string SummaryOf(const Pml::TPhrasemill& Translator)
{
    const TTableCount count = CountOf(Translator);
    return std::to_string(count.Originals) + " originals, " + std::to_string(count.Translated) +
           " translated (locale " + std::to_string(Translator.Locale()) + ")";
}

std::vector<std::pair<std::string, std::string>> PairsOf(const Pml::TPhrasemill& Translator)
{
    const rtl::TStrings& originals = *Translator.ResStrings();
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int i = 0; i < originals.Count(); ++i)
        pairs.emplace_back(originals.Strings(i), Translator.TranslationOf(originals.Strings(i)));
    return pairs;
}

} // namespace phrasemill

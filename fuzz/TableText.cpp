/*
 * Renders a translator's table as text so it can be compared as a string. TableText lists each
 * original with its slot number, stored as the object, and then each translation by index.
 * EntriesText resolves each original through its slot, so two tables that differ only in slot
 * layout produce the same text.
 */
#include "TableText.h"

#include "Checks.h"

namespace pmlfuzz {

std::string TableText(const rtl::TStrings& Originals, const rtl::TStrings& Translations)
{
    std::string text;
    for (int i = 0; i < Originals.Count(); ++i)
        text += "original " + Visible(Originals.Strings(i)) + " -> " +
                std::to_string(rtl::ObjectToInt(Originals.Objects(i))) + "\n";
    for (int i = 0; i < Translations.Count(); ++i)
        text += "translation " + std::to_string(i) + ": " + Visible(Translations.Strings(i)) + "\n";
    return text;
}

std::string TableText(const Pml::TPhrasemill& Translator)
{
    return TableText(*Translator.ResStrings(), *Translator.Translations());
}

std::string EntriesText(const Pml::TPhrasemill& Translator)
{
    const rtl::TStrings& originals = *Translator.ResStrings();
    const rtl::TStrings& translations = *Translator.Translations();
    std::string text;
    for (int i = 0; i < originals.Count(); ++i) {
        const auto slot = rtl::ObjectToInt(originals.Objects(i));
        // Checked before indexing, so a bad slot stops with a message instead of reading out of
        // range.
        Require(slot >= 0 && slot < translations.Count(), "every original's slot lies inside Translations");
        text += Visible(originals.Strings(i)) + " = " + Visible(translations.Strings(static_cast<int>(slot))) + "\n";
    }
    return text;
}

} // namespace pmlfuzz

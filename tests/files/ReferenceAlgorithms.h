// The file operations written out step by step, the way the translator's
// documentation describes them: every line goes through SortFind/SortInsert
// of a TSortList, one at a time. They are quadratic and serve only as the
// reference that the differential tests hold the fast implementations to.
// Each also carries this system's additions: other locales' lines follow
// their originals on a save, a save into a file out of order writes the
// owner's lines as one block in order, and no key is current before the
// first original line on a load.
#pragma once

#include <Pml/Phrasemill.h>
#include <Pml/SortList.h>

#include <string>

namespace reference {

// The file's new contents after a save (OldText: the old contents).
std::string SaveTo(const std::string& OldText, const std::string& Owner, int Locale, const Pml::TSortList& Originals,
                   const rtl::TStrings& Translations, const std::string& FileName);

// Merges the file's lines into the table.
void LoadFrom(const std::string& Text, const std::string& Owner, int Locale, Pml::TSortList& Originals,
              rtl::TStrings& Translations, const std::string& FileName);

// The dictionary's new contents after an export.
std::string TranslateTo(const std::string& OldText, const Pml::TSortList& Originals, const rtl::TStrings& Translations);

// Reads the dictionary byte by byte into the translator's table.
void TranslateFrom(const std::string& Text, Pml::TPhrasemill& Translator);

} // namespace reference

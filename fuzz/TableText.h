// A translator's table as text, so that tables compare as strings and a
// failed comparison shows both.
#pragma once

#include <Pml/Phrasemill.h>

#include <rtl/StringList.h>

#include <string>

namespace pmlfuzz {

// Every original with its slot, in list order, then every translation: the
// table exactly as it is stored.
std::string TableText(const rtl::TStrings& Originals, const rtl::TStrings& Translations);
std::string TableText(const Pml::TPhrasemill& Translator);

// Every original with its translation, in the order of the originals: what
// lookups see, whatever the slots.
std::string EntriesText(const Pml::TPhrasemill& Translator);

} // namespace pmlfuzz

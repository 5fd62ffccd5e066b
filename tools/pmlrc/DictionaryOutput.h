// A localized resource script as a dictionary: for each string of another
// language, the default language's text of the same identifier and the
// other language's text, so that an existing translation seeds a
// translator (phrasemill translate FORM OUT.txt).
#pragma once

#include "StringTableContents.h"

#include <string>

namespace pmlrc {

// The dictionary file, as a translator's export writes one: a line
// "original<TAB>translation" per identifier that both tables hold, both
// texts escaped (\\, \t, \n, \r), lines in byte order, equal lines once,
// each ended by CR LF. Identifiers only one table holds are left out.
std::string DictionaryText(const TStringTableContents& Default, const TStringTableContents& Other);

} // namespace pmlrc

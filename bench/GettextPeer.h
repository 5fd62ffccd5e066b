// glibc's gettext() on the same strings: a catalog of a corpus's
// translations, compiled with msgfmt when first needed and bound as a text
// domain of its own.
#pragma once

#include "Corpus.h"

namespace PmlBench {

// The text domain that holds Corpus's translations. Its first call also
// switches the process to a UTF-8 locale and a pseudo language: glibc
// translates nothing in the "C" locale. Throws std::runtime_error when the
// catalog cannot be built or gettext does not translate with it.
const char* GettextDomain(const TCorpus& Corpus);

} // namespace PmlBench

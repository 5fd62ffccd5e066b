// Qt's QTranslator on the same strings: a .ts file of a corpus's
// translations, compiled with lrelease when first needed and loaded.
#pragma once

#include "Corpus.h"

#include <QTranslator>

namespace PmlBench {

// The context all messages of the benchmark's catalogs belong to.
inline constexpr const char* QtContext = "Bench";

// The translator loaded with Corpus's translations. Throws
// std::runtime_error when the catalog cannot be built or loaded, or does
// not translate.
const QTranslator& QtTranslator(const TCorpus& Corpus);

} // namespace PmlBench

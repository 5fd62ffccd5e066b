// The translators alive while a benchmark runs. Filling four translators of
// 100,000 originals takes far longer than a measurement, so a set stays
// alive from one run to the next as long as the runs want the same one.
#pragma once

#include "Corpus.h"

#include <Pml/Phrasemill.h>

#include <cstddef>

namespace PmlBench {

// Makes exactly Count translators of Corpus.Originals() originals each
// alive. The oldest holds the corpus's translated originals; the newer ones
// hold originals of their own, so a hit is found only after every newer
// translator has searched in vain.
void UseTranslators(const TCorpus& Corpus, int Count);

// The oldest live translator, which holds the corpus's translated
// originals; UseTranslators must have made at least one alive.
const Pml::TPhrasemill& OldestTranslator();

// Destroys the live translators: afterwards LoadStringA is no longer
// intercepted.
void ReleaseTranslators();

// Puts the translations of pool strings First .. First + Count - 1 into
// Translator, in the order of the originals: a table loaded from a file
// arrives that way, and each entry then lands at the end of the lists.
void FillTranslator(Pml::TPhrasemill& Translator, std::size_t First, std::size_t Count);

} // namespace PmlBench

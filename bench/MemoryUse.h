// Heap bytes that a translation table spends per entry beyond the texts.
#pragma once

namespace PmlBench {

// Fills a translator through SetTranslation with 10,000 and with 100,000
// entries and prints, for each, the heap it took minus the bytes of the
// originals and translations, per entry, against the target of 96 bytes.
// Returns the exit status.
int ReportMemoryUse();

} // namespace PmlBench

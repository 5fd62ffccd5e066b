// The timed lookups: Phrasemill's translated string loads, their untranslated
// baseline and the peers, each on every corpus size.
#pragma once

#include <cstddef>

namespace PmlBench {

// The corpus sizes every contender runs on.
inline constexpr std::size_t CorpusSizes[] = {1'000, 10'000, 32'000, 100'000};

// Registers every benchmark with Google Benchmark. Names read
// "<contender>.<hit|miss>/<originals>", e.g. "LoadStringA.hit.1translator/10000".
void RegisterBenchmarks();

} // namespace PmlBench

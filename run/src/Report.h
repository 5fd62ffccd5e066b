// Messages of the preloaded library: one write to standard error each,
// "phrasemill: " and the parts given, so that lines of several processes
// and threads do not mix. No allocation, no stdio (the program may have
// closed or redirected its streams; the descriptor is all we touch).
#pragma once

namespace pmlrun {

void Report(const char* Part1, const char* Part2 = nullptr, const char* Part3 = nullptr, const char* Part4 = nullptr);

} // namespace pmlrun

// The buffer every contender writes its result into.
#pragma once

namespace PmlBench {

// A global with external linkage is memory the compiler cannot prove
// unread, so a copy into it is never optimized away.
extern char LookupBuffer[4096];
inline constexpr int LookupBufferSize = sizeof LookupBuffer;

} // namespace PmlBench

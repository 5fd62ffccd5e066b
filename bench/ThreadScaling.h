// How the translated load scales with threads: the same lookups on one
// thread and on two at once, wall-clock throughput compared.
#pragma once

namespace PmlBench {

// Prints the throughput of translated LoadStringA hits at 10,000 originals
// on one and on two threads, and the target line. Returns the exit status.
int ReportThreadScaling();

} // namespace PmlBench

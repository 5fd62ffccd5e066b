// Instruction counts per lookup under callgrind: deterministic figures
// that a busy machine does not disturb.
#pragma once

namespace PmlBench {

// Runs Lookups lookups of each kind at 10,000 originals, each pass counted
// on its own: callgrind (started with --instr-atstart=no) writes one dump
// per kind, named by its description line ("Client Request: <kind>"), and
// the caller divides its total by Lookups. Returns the exit status; 2 when
// not running under valgrind.
int CountInstructions(int Lookups);

} // namespace PmlBench

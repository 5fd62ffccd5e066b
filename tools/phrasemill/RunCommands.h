// phrasemill run and phrasemill collect: a program built without Phrasemill
// translated from tables, or its messages recorded, through the preloaded
// library libpmlrun.so (see run/). RunCommands.cpp on Linux;
// RunCommandsMissing.cpp elsewhere throws ENotBuiltIn.
#pragma once

#include "CommandLine.h"

#include <ostream>

namespace phrasemill {

// Compiles the tables, then replaces this process with the program; returns
// only when the program cannot be started at all.
int Run(const TCommandLine& Line, std::ostream& Err);

// Runs the program, waits for it, merges what it looked up into the table
// file, and ends as the program ended.
int Collect(const TCommandLine& Line, std::ostream& Err);

} // namespace phrasemill

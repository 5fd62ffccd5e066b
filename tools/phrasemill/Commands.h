// The commands of phrasemill, each run on its operands.
#pragma once

#include "CommandLine.h"

#include <ostream>
#include <stdexcept>

namespace phrasemill {

constexpr int ExitSuccess = 0;
// The dictionary or properties file to read does not exist.
constexpr int ExitNoFileToRead = 1;
// A wrong command line, input that is not what it should be, or a file that
// cannot be written.
constexpr int ExitFailure = 2;

// Runs Line's command (any but Help), printing its results on Out; on Err
// what it did (unless Line.Quiet), the lines of its input it skipped, and
// the note of a missing file to read. Returns ExitSuccess or
// ExitNoFileToRead; throws for anything else (rtl::Exception for files and
// forms, ENoSuchTranslator, ENotBuiltIn).
int RunCommand(const TCommandLine& Line, std::ostream& Out, std::ostream& Err);

// A phrasemill built without a library asked for what it gives: the editor
// dialog without Qt 6 Widgets, the PO commands without libgettextpo.
class ENotBuiltIn : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// phrasemill edit: the editor dialog on the table, written back as
// ChangeTable (TableChange.h) writes it. EditCommand.cpp where Qt 6 Widgets
// is there to build it; without, EditCommandMissing.cpp throws
// ENotBuiltIn before reading anything.
int Edit(const TCommandLine& Line, std::ostream& Err);

} // namespace phrasemill

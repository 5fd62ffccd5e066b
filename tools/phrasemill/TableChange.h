// The commands that change a translator's table (translate, load,
// po-import, edit) and write it back where the application reads it: into
// the form, or, for a translator whose FileName is set, into that
// properties file.
#pragma once

#include "CommandLine.h"
#include "TranslatorTable.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace phrasemill {

// What a change did, for the report on standard error.
struct TChangeOutcome {
    std::string Report; // "12 of 40 originals translated from de.dict"
    // False when the change was called off (the editor cancelled): nothing
    // is written, whatever the table now holds.
    bool Apply = true;
};

// Reads Line's form and translator with the table the application sees.
// When Source (the file the change reads) is given and does not exist,
// says so and returns ExitNoFileToRead. For a translator whose FileName is
// set, the owner's lines of the properties file join the table also when
// the form (lacking ResStrings) would not merge them, since the owner's
// lines are saved whole from the table. Then runs Change on the table
// (DisplayName: "MainForm.Phrasemill1", for its report) and writes the
// table back when it changed: into the form (replaced atomically, only the
// translator's lines or bytes changed) or into the properties file
// (atomically, other owners' and locales' lines kept; the form stays).
// Reports on Err unless Line.Quiet: "REPORT; TARGET written" (or
// "unchanged", or "not written"). Returns ExitSuccess.
int ChangeTable(
    const TCommandLine& Line, std::ostream& Err, const std::optional<std::string>& Source,
    const std::function<TChangeOutcome(TTranslatorTable& Translator, const std::string& DisplayName)>& Change);

} // namespace phrasemill

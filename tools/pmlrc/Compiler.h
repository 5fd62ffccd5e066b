// One run of pmlrc, short of writing files: every script of the command line
// read into one table, and the generated text.
#pragma once

#include "CommandLine.h"
#include "SourceFiles.h"

#include <string>
#include <vector>

namespace pmlrc {

struct TCompilation {
    std::string Source;
    std::string Header;
    std::vector<std::string> FilesRead; // scripts and included files, each once
};

// Each script is preprocessed on its own, starting from the -D macros, as the
// resource compiler treats each script it is given; their strings form one
// table. Throws EScriptError at the first fault.
TCompilation CompileScripts(const TOptions& Options, TFileSystem& Files);

} // namespace pmlrc

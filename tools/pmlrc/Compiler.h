// One run of pmlrc, short of writing files: every script of the command line
// read into one table, and the generated text.
#pragma once

#include "CommandLine.h"
#include "SourceFiles.h"
#include "StringTableContents.h"

#include <string>
#include <vector>

namespace pmlrc {

struct TCompilation {
    std::string Source;
    std::string Header;
    std::vector<std::string> FilesRead; // scripts and included files, each once
    std::string Dictionary;             // with --dictionary
};

// The strings of all scripts of Options, as one table. Each script is
// preprocessed on its own, starting from the -D macros, as the resource
// compiler treats each script it is given. Adds every file read, once, to
// FilesRead. Throws EScriptErrors with every fault of every script (up to
// TErrorLog::MaxErrors).
TStringTableContents ReadStringTables(const TOptions& Options, TFileSystem& Files, std::vector<std::string>& FilesRead);

// ReadStringTables, then the generated text, and the dictionary when
// Options ask for one. Throws EScriptError naming the first script when no
// table is in the dictionary's language.
TCompilation CompileScripts(const TOptions& Options, TFileSystem& Files);

} // namespace pmlrc

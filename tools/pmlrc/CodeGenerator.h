// Writes the C++ that carries a module's string table: a source that defines
// the table and registers the module with the run time, and a header that
// declares a TResStringRec for every named string.
#pragma once

#include "StringTableContents.h"

#include <string>
#include <string_view>
#include <vector>

namespace pmlrc {

// ScriptNames name the scripts in the banner of each file; give file names
// without directories so the output does not depend on where it is built.
// With Resources the strings are the module's string-table resources: the
// source registers the module without a table and defines the records.
std::string GenerateSource(const TStringTableContents& Contents, const std::vector<std::string>& ScriptNames,
                           bool Resources = false);
std::string GenerateHeader(const TStringTableContents& Contents, const std::vector<std::string>& ScriptNames);

// A C++ string literal, quotes included, that stands for exactly Bytes.
std::string CppStringLiteral(std::string_view Bytes);

} // namespace pmlrc

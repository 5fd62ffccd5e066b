/*
 * Compiles the scripts of the command line into one shared table, running each through its own
 * preprocessor. All faults are collected in one log, so every script is tried before anything
 * throws. The source, the header and the optional dictionary are then generated from that table.
 */
#include "Compiler.h"

#include "CodeGenerator.h"
#include "DictionaryOutput.h"
#include "Preprocessor.h"
#include "StringTableParser.h"

#include <algorithm>

namespace pmlrc {

TStringTableContents ReadStringTables(const TOptions& Options, TFileSystem& Files, std::vector<std::string>& FilesRead)
{
    TStringTableContents contents;
    TErrorLog log;
    for (const std::string& script : Options.Scripts) {
        // A fresh preprocessor for each script keeps macros defined in one script out of the next,
        // so the -D macros are defined again each time.
        TPreprocessor preprocessor(Files, Options.IncludeDirectories);
        for (const auto& [name, value] : Options.Defines)
            preprocessor.Define(name, value);
        try {
            preprocessor.Open(script);
        } catch (const EScriptError& error) {
            log.Add(error);
            // A script that cannot be opened is logged and skipped, so the other scripts are still
            // parsed and their faults reported.
            continue;
        }
        ParseStringTables(preprocessor, contents, log);
        // The linear search keeps each file once, in the order of first reading.
        for (const std::string& file : preprocessor.FilesRead())
            if (std::find(FilesRead.begin(), FilesRead.end(), file) == FilesRead.end())
                FilesRead.push_back(file);
    }
    log.ThrowIfAny();
    return contents;
}

TCompilation CompileScripts(const TOptions& Options, TFileSystem& Files)
{
    TCompilation result;
    const TStringTableContents contents = ReadStringTables(Options, Files, result.FilesRead);
    std::vector<std::string> scriptNames;
    for (const std::string& script : Options.Scripts)
        scriptNames.push_back(script.substr(script.rfind('/') + 1));
    result.Source = GenerateSource(contents, scriptNames, Options.Resources);
    result.Header = GenerateHeader(contents, scriptNames);
    if (Options.DictionaryLocale) {
        const TStringTableContents* other = contents.OtherLanguage(*Options.DictionaryLocale);
        if (other == nullptr)
            throw EScriptError({Options.Scripts.front(), 0},
                               "no STRINGTABLE in another language than the default with locale " +
                                   std::to_string(*Options.DictionaryLocale));
        result.Dictionary = DictionaryText(contents, *other);
    }
    return result;
}

} // namespace pmlrc

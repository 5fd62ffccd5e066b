#include "Compiler.h"

#include "CodeGenerator.h"
#include "Preprocessor.h"
#include "StringTableParser.h"

#include <algorithm>

namespace pmlrc {

TCompilation CompileScripts(const TOptions& Options, TFileSystem& Files)
{
    TCompilation result;
    TStringTableContents contents;
    std::vector<std::string> scriptNames;
    for (const std::string& script : Options.Scripts) {
        TPreprocessor preprocessor(Files, Options.IncludeDirectories);
        for (const auto& [name, value] : Options.Defines)
            preprocessor.Define(name, value);
        preprocessor.Open(script);
        ParseStringTables(preprocessor, contents);
        for (const std::string& file : preprocessor.FilesRead())
            if (std::find(result.FilesRead.begin(), result.FilesRead.end(), file) == result.FilesRead.end())
                result.FilesRead.push_back(file);
        scriptNames.push_back(script.substr(script.rfind('/') + 1));
    }
    result.Source = GenerateSource(contents, scriptNames);
    result.Header = GenerateHeader(contents, scriptNames);
    return result;
}

} // namespace pmlrc

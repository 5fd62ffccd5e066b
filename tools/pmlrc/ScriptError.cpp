#include "ScriptError.h"

namespace pmlrc {

std::string FormatLocation(const TSourceLocation& Where)
{
    if (Where.Line == 0)
        return Where.File;
    return Where.File + ":" + std::to_string(Where.Line);
}

EScriptError::EScriptError(const TSourceLocation& Where, const std::string& Message)
    : std::runtime_error(FormatLocation(Where) + ": " + Message)
{
}

} // namespace pmlrc

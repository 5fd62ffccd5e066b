/*
 * Formats one Make rule from targets and prerequisites, escaping each name as Make reads it.
 */
#include "DependencyFile.h"

namespace pmlrc {

namespace {

std::string EscapeName(const std::string& Name)
{
    std::string out;
    for (const char c : Name) {
        if (c == ' ' || c == '#')
            out += '\\';
        else if (c == '$')
            out += '$';
        out += c;
    }
    return out;
}

} // namespace

std::string FormatDependencyFile(const std::vector<std::string>& Targets, const std::vector<std::string>& Prerequisites)
{
    std::string out;
    for (const std::string& target : Targets)
        out += (out.empty() ? "" : " ") + EscapeName(target);
    out += ":";
    // Each prerequisite goes on its own line, continued by a backslash.
    for (const std::string& prerequisite : Prerequisites)
        out += " \\\n  " + EscapeName(prerequisite);
    return out + "\n";
}

} // namespace pmlrc

// The depfile that tells Make or Ninja which files a run of pmlrc read, so a
// change to an included header compiles the table again.
#pragma once

#include <string>
#include <vector>

namespace pmlrc {

// A Makefile rule "Targets: Prerequisites" with no recipe, each name escaped
// as Make and Ninja read it.
std::string FormatDependencyFile(const std::vector<std::string>& Targets,
                                 const std::vector<std::string>& Prerequisites);

} // namespace pmlrc

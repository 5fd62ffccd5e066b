// Files for the targets that read files: a scratch directory of this
// process's own, made on first use and removed with its contents when the
// process ends normally (a crash leaves it for inspection). It lies on
// tmpfs (/dev/shm) when there is one: the writers under test flush every
// file they replace, which on a disk would cost more than the parsing.
#pragma once

#include <string>
#include <string_view>

namespace pmlfuzz {

// The path of Name inside the scratch directory.
std::string ScratchFile(const std::string& Name);

// Plain file access that bypasses the code under test.
void WriteBytes(const std::string& FileName, std::string_view Data);
std::string ReadBytes(const std::string& FileName);
void RemoveFile(const std::string& FileName);

} // namespace pmlfuzz

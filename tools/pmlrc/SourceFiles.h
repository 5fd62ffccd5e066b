// Where the preprocessor gets script files from. The disk in the tool; tests
// hand it a table of names and contents instead.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pmlrc {

class TFileSystem {
public:
    virtual ~TFileSystem() = default;
    // The bytes of Path, or nothing when there is no such file (the include
    // search then tries the next directory). Throws std::system_error when
    // the file exists but cannot be read.
    virtual std::optional<std::string> Read(const std::string& Path) = 0;
    // The names of the entries of Directory ("" for the current one), in
    // no particular order; empty when it cannot be listed. Windows file
    // names are case-blind, so an include that names no file exactly is
    // looked for among them.
    virtual std::vector<std::string> List(const std::string& Directory) = 0;
};

class TDiskFileSystem final : public TFileSystem {
public:
    std::optional<std::string> Read(const std::string& Path) override;
    std::vector<std::string> List(const std::string& Directory) override;
};

// The directory part of Path without its last slash: "" for a bare name,
// "/" for a file in the root.
std::string ParentDirectory(const std::string& Path);

// Name taken relative to Directory, unless Name is absolute or Directory is
// empty.
std::string JoinPath(const std::string& Directory, const std::string& Name);

} // namespace pmlrc

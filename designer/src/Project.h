// A project: the form files a developer edits together, and the project
// file whose directory properties files named without a directory live in.
// The host gives the project's file name to packages through ToolServices.
#pragma once

#include <rtl/ToolServices.h>

#include <string>
#include <vector>

namespace Designer {

struct TProject {
    // The project file's full name. For a project opened as a directory it
    // names a file in that directory after it ("forms/forms.pmlproj"),
    // which need not exist.
    std::string FileName;
    // The form files, with full names, in the project's order.
    std::vector<std::string> FormFiles;
    // Files of a directory that are no form files, skipped.
    std::vector<std::string> Skipped;

    std::string Directory() const;

    // A project file (*.pmlproj: one form file a line, relative to the
    // project file's directory; blank lines and lines starting with # are
    // skipped) or a directory, whose form files (of either kind, told by
    // their first bytes) form the project in the order of their names.
    // Throws rtl::EFOpenError naming the file for a project file that
    // cannot be read, rtl::EReadError naming file and line for a listed
    // form file that does not exist.
    static TProject Load(const std::string& Path);
};

// The ToolServices a host installs before it loads packages: the current
// project's file name, empty while none is open.
class TProjectServices : public rtl::TIToolServices {
public:
    std::string GetProjectName() override { return FProjectName; }
    void SetProjectName(std::string Name) { FProjectName = std::move(Name); }

private:
    std::string FProjectName;
};

// True when the file's first bytes are those of a form file of either
// kind (TPF0, or object / inherited / inline as the first word).
bool LooksLikeFormFile(const std::string& FileName);

} // namespace Designer

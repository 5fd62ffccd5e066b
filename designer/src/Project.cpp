/*
 * Builds a project from a project file or a directory, and tells form files from other files by
 * their first bytes. Form file names come out absolute and normalized, so the host can open them
 * without knowing the project's directory.
 */
#include "Project.h"

#include <rtl/Streams.h>
#include <rtl/SysUtils.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace Designer {

namespace fs = std::filesystem;

std::string TProject::Directory() const
{
    return rtl::ExtractFilePath(FileName);
}

bool LooksLikeFormFile(const std::string& FileName)
{
    std::ifstream file(FileName, std::ios::binary);
    char head[16] = {};
    file.read(head, sizeof head);
    // A short or unreadable file gives fewer bytes, down to none, which then matches nothing.
    const std::string text(head, static_cast<std::size_t>(file.gcount()));
    if (text.rfind("TPF0", 0) == 0)
        return true;
    // Text forms may start with blanks or line ends before their first word.
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return false;
    for (const char* word : {"object ", "inherited ", "inline "})
        if (text.compare(start, std::char_traits<char>::length(word), word) == 0)
            return true;
    return false;
}

TProject TProject::Load(const std::string& Path)
{
    TProject project;
    std::error_code error;
    const fs::path path = fs::absolute(Path, error).lexically_normal();
    if (fs::is_directory(path)) {
        // A path given with a trailing separator has an empty file name, so "forms/" still names
        // forms/forms.pmlproj.
        const fs::path directory = path.filename().empty() ? path.parent_path() : path;
        project.FileName = (directory / (directory.filename().string() + ".pmlproj")).string();
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(directory))
            if (entry.is_regular_file())
                files.push_back(entry.path());
        // Sorting makes the order of the forms independent of the directory listing's order.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            if (file.extension() == ".pmlproj")
                continue;
            (LooksLikeFormFile(file.string()) ? project.FormFiles : project.Skipped).push_back(file.string());
        }
        return project;
    }
    std::ifstream file(path);
    if (!file)
        throw rtl::EFOpenError("Cannot open file \"" + Path + "\". No such project file or directory");
    project.FileName = path.string();
    std::string line;
    // Blank and comment lines count too, so the error's line number matches the file.
    for (int number = 1; std::getline(file, line); ++number) {
        // Lines ending in CR LF would otherwise keep the CR in the form's name.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        const std::size_t end = line.find_last_not_of(" \t");
        // Blanks around a name are dropped; a listed name is taken relative to the project file's
        // own directory.
        const fs::path form = (path.parent_path() / line.substr(start, end - start + 1)).lexically_normal();
        if (!fs::is_regular_file(form))
            throw rtl::EReadError(Path + ":" + std::to_string(number) + ": no form file " + form.string());
        project.FormFiles.push_back(form.string());
    }
    return project;
}

} // namespace Designer

// Running phrasemill as a process in a scratch folder, and comparing what
// it leaves byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace clitest {

namespace fs = std::filesystem;

struct TRun {
    int ExitStatus = -1;
    std::string Out;
    std::string Err;
};

inline std::string ReadBytes(const fs::path& File)
{
    std::ifstream in(File, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + File.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const fs::path& File, const std::string& Bytes)
{
    fs::create_directories(File.parent_path());
    std::ofstream(File, std::ios::binary | std::ios::trunc) << Bytes;
}

// Every file below Directory by its relative path, with its bytes.
inline std::map<std::string, std::string> FilesIn(const fs::path& Directory)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Directory))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), Directory).string()] = ReadBytes(entry.path());
    return files;
}

// Control bytes as \xNN, CR and LF as \r and \n, TAB as \t.
inline std::string Printable(const std::string& Bytes)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : Bytes) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c < 32 || c == 127)
            out += std::string("\\x") + Hex[c >> 4] + Hex[c & 15];
        else
            out += static_cast<char>(c);
    }
    return out;
}

// Success when equal; otherwise where the two first differ, with the bytes
// around that place.
inline testing::AssertionResult SameBytes(const std::string& Expected, const std::string& Actual)
{
    if (Expected == Actual)
        return testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < Expected.size() && at < Actual.size() && Expected[at] == Actual[at])
        ++at;
    const std::size_t from = at < 40 ? 0 : at - 40;
    return testing::AssertionFailure() << "sizes " << Expected.size() << " and " << Actual.size()
                                       << ", first difference at offset " << at << "\n  expected: ..."
                                       << Printable(Expected.substr(from, 100)) << "\n  actual:   ..."
                                       << Printable(Actual.substr(from, 100));
}

// A fresh folder for one run of the tool, removed afterwards.
class TScratch {
public:
    TScratch()
    {
        std::string name = (fs::path(testing::TempDir()) / "phrasemill-cli-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed for " + name);
        FRoot = name;
        fs::create_directory(Dir());
    }
    ~TScratch()
    {
        std::error_code ignored;
        fs::remove_all(FRoot, ignored);
    }
    TScratch(const TScratch&) = delete;
    TScratch& operator=(const TScratch&) = delete;

    // Where the tool runs; nothing else is in it but what the test puts there.
    fs::path Dir() const { return FRoot / "work"; }
    // The folder that holds Dir and the tool's output files.
    const fs::path& Root() const { return FRoot; }

    // Runs the tool in Dir with Arguments as the shell reads them; Wrapper,
    // when given, is the command that runs the tool (setpriv ... for
    // another user).
    TRun Run(const std::string& Arguments, const std::string& Wrapper = "") const
    {
        return Shell(Wrapper + " '" PHRASEMILL_PATH "' " + Arguments);
    }

    // Runs the tool with the editor dialog on the offscreen platform, played
    // by Script (steps and answers, see PmlEdit/EditorScript.h); the
    // dialog's settings and Qt's runtime files go to Root, beside Dir.
    TRun RunEditor(const std::string& Arguments, const std::string& Script) const
    {
        WriteBytes(FRoot / "script.txt", Script);
        const fs::path runtime = FRoot / "runtime";
        fs::create_directory(runtime);
        fs::permissions(runtime, fs::perms::owner_all); // Qt wants it private
        return Run(Arguments, "env QT_QPA_PLATFORM=offscreen PHRASEMILL_EDIT_SCRIPT='" +
                                  (FRoot / "script.txt").string() + "' XDG_CONFIG_HOME='" + FRoot.string() +
                                  "' XDG_RUNTIME_DIR='" + runtime.string() + "'");
    }

    // Runs Command in Dir, as the shell reads it (another tool, say).
    TRun Shell(const std::string& Command) const
    {
        const fs::path out = FRoot / "stdout";
        const fs::path err = FRoot / "stderr";
        const std::string line =
            "cd '" + Dir().string() + "' && " + Command + " >'" + out.string() + "' 2>'" + err.string() + "'";
        const int status = std::system(line.c_str());
        TRun run;
        run.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.Out = ReadBytes(out);
        run.Err = ReadBytes(err);
        return run;
    }

private:
    fs::path FRoot;
};

} // namespace clitest

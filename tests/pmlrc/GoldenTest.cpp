// The generated source and header, byte for byte, for each case folder under
// tests/data/pmlrc: its *.rc files (in name order) are the scripts, its
// include/ folder, when there is one, the -I directory; expected.cpp and
// expected.h are what pmlrc must write. Run with PMLRC_UPDATE_GOLDEN=1 to
// write the expected files anew, then read their diff before committing.
#include "Compiler.h"
#include "ScriptError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& Path)
{
    std::ifstream in(Path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const fs::path& Path, const std::string& Bytes)
{
    std::ofstream(Path, std::ios::binary) << Bytes;
}

// `diff -u` of the expected file against the actual text, for the failure
// message.
std::string Diff(const fs::path& Expected, const std::string& Actual)
{
    const fs::path actualPath = fs::path(testing::TempDir()) / ("actual-" + Expected.filename().string());
    WriteFile(actualPath, Actual);
    const std::string command = "diff -u '" + Expected.string() + "' '" + actualPath.string() + "' 2>&1";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, got);
        ::pclose(pipe);
    }
    fs::remove(actualPath);
    return out;
}

void ExpectSameAsFile(const fs::path& Expected, const std::string& Actual)
{
    if (std::getenv("PMLRC_UPDATE_GOLDEN")) {
        WriteFile(Expected, Actual);
        return;
    }
    ASSERT_TRUE(fs::exists(Expected)) << Expected << " is missing";
    EXPECT_TRUE(ReadFile(Expected) == Actual) << Diff(Expected, Actual);
}

TEST(GoldenTest, GeneratesTheExpectedFiles)
{
    std::vector<fs::path> cases;
    for (const fs::directory_entry& entry : fs::directory_iterator(PMLRC_GOLDEN_DIR))
        if (entry.is_directory())
            cases.push_back(entry.path());
    std::sort(cases.begin(), cases.end());
    ASSERT_FALSE(cases.empty());

    for (const fs::path& folder : cases) {
        SCOPED_TRACE(folder.filename().string());
        pmlrc::TOptions options;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".rc")
                options.Scripts.push_back(entry.path().string());
        std::sort(options.Scripts.begin(), options.Scripts.end());
        if (fs::is_directory(folder / "include"))
            options.IncludeDirectories.push_back((folder / "include").string());

        pmlrc::TDiskFileSystem disk;
        try {
            const pmlrc::TCompilation compilation = pmlrc::CompileScripts(options, disk);
            ExpectSameAsFile(folder / "expected.cpp", compilation.Source);
            ExpectSameAsFile(folder / "expected.h", compilation.Header);
        } catch (const pmlrc::EScriptError& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

} // namespace

// pmlrc: the string-table compiler. See CommandLine.cpp for its usage.
#include "CommandLine.h"
#include "Compiler.h"
#include "DependencyFile.h"
#include "OutputFile.h"
#include "ScriptError.h"
#include "SourceFiles.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int ExitScriptError = 1;
constexpr int ExitUsageError = 2;

int Run(const pmlrc::TOptions& Options)
{
    pmlrc::TDiskFileSystem disk;
    // Compilation finishes before any output object exists, so a script error thrown here leaves
    // every old output untouched.
    const pmlrc::TCompilation compilation = pmlrc::CompileScripts(Options, disk);

    // Every output is written before any replaces its old self, so a write
    // that fails leaves all outputs of the previous run as they were.
    std::vector<std::unique_ptr<pmlrc::TPendingFile>> outputs;
    // Source and header are written together, both only when a source path was given.
    if (!Options.SourcePath.empty()) {
        outputs.push_back(std::make_unique<pmlrc::TPendingFile>(Options.SourcePath, compilation.Source));
        outputs.push_back(std::make_unique<pmlrc::TPendingFile>(Options.HeaderPath, compilation.Header));
    }
    if (Options.DictionaryLocale)
        outputs.push_back(std::make_unique<pmlrc::TPendingFile>(Options.DictionaryPath, compilation.Dictionary));
    // The dependency file names the source and header paths as targets and every file the
    // compilation read as prerequisites.
    if (!Options.DependencyPath.empty())
        outputs.push_back(std::make_unique<pmlrc::TPendingFile>(
            Options.DependencyPath,
            pmlrc::FormatDependencyFile({Options.SourcePath, Options.HeaderPath}, compilation.FilesRead)));
    for (const auto& output : outputs)
        output->Commit();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Drops argv[0], the program name; std::min keeps the range empty rather than out of bounds
    // when argc is 0.
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    pmlrc::TOptions options;
    try {
        options = pmlrc::ParseCommandLine(arguments);
    } catch (const pmlrc::EUsageError& error) {
        std::cerr << "pmlrc: " << error.what() << "\nTry 'pmlrc --help'.\n";
        return ExitUsageError;
    }
    // Help is honoured only once the whole command line parses; a bad argument still exits with
    // the usage status.
    if (options.Help) {
        std::cout << pmlrc::UsageText;
        return 0;
    }
    try {
        return Run(options);
    } catch (const pmlrc::EScriptError& error) {
        std::cerr << error.what() << "\n";
    } catch (const pmlrc::EOutputError& error) {
        std::cerr << error.what() << "\n";
    }
    // Script and output errors share exit status 1, while usage errors return 2, so callers can
    // tell them apart.
    return ExitScriptError;
}

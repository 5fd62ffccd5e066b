// The command line of phrasemill: a command, its operands and options.
#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace phrasemill {

enum class TCommand {
    Help,
    List,
    Show,
    Export,
    Translate,
    Save,
    Load,
    Convert,
    PoExport,
    PoImport,
    Edit,
    Run,
    Collect
};

// run's tables (collect's one file to record into), each with the text
// domain --domain gave it (empty: it serves every domain).
struct TRunTable {
    std::string Domain;
    std::string FileName;
};

struct TCommandLine {
    TCommand Command = TCommand::Help;
    // For Help: the command whose help is wanted (Help for the tool's).
    TCommand HelpTopic = TCommand::Help;
    // For the other commands: --help was given with them.
    bool WantsHelp = false;
    // phrasemill --version, alone.
    bool WantsVersion = false;
    // --quiet: no report of what was done (warnings and errors still come).
    bool Quiet = false;
    std::vector<std::string> Operands;
    std::optional<std::string> Component;
    // run and collect: --locale, the tables, and the program with its
    // arguments (after "--").
    std::string Locale;
    std::vector<TRunTable> Tables;
    std::vector<std::string> Program;
};

// A command line phrasemill cannot follow. Topic is the command whose help
// explains the right usage.
class EUsageError : public std::runtime_error {
public:
    EUsageError(const std::string& Message, TCommand Topic) : std::runtime_error(Message), FTopic(Topic) {}
    TCommand Topic() const { return FTopic; }

private:
    TCommand FTopic;
};

// Arguments without the program name. Throws EUsageError for an unknown
// command or option, a wrong number of operands, --component where the
// command takes none or without a value.
TCommandLine ParseCommandLine(std::span<const std::string> Arguments);

// The arguments of run or collect after the command's name (RunCommandLine.cpp).
TCommandLine ParseRunCommandLine(TCommand Command, std::span<const std::string> Arguments);

// The command's name as typed ("translate").
std::string CommandName(TCommand Command);

// What --help prints for Command (Help: the whole tool).
const char* HelpText(TCommand Command);

} // namespace phrasemill

// phrasemill: lists, shows and changes the translators of form files, and
// converts form files between their two kinds. See CommandLine.cpp for its
// usage.
#include "CommandLine.h"
#include "Commands.h"
#include "PoFile.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

// libgettextpo leaves a few bytes behind: the names of a file's text
// domains outlive po_file_free, and a fatal error leaves its parser by a
// jump (its error handler must not return), abandoning what it had
// allocated. The leak checker of the sanitizer builds is told so; it looks
// for this function in the program's dynamic symbols.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libgettextpo.so\n";
}
// Quietly: the command's standard error is its report.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

int main(int argc, char** argv)
{
    using namespace phrasemill;
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    TCommandLine line;
    try {
        line = ParseCommandLine(arguments);
    } catch (const EUsageError& error) {
        const std::string topic = error.Topic() == TCommand::Help ? "--help" : "help " + CommandName(error.Topic());
        std::cerr << "phrasemill: " << error.what() << "\nTry 'phrasemill " << topic << "'.\n";
        return ExitFailure;
    }
    if (line.WantsVersion) {
        std::cout << "phrasemill " PHRASEMILL_VERSION "\n";
        return ExitSuccess;
    }
    if (line.Command == TCommand::Help || line.WantsHelp) {
        const TCommand topic = line.Command == TCommand::Help ? line.HelpTopic : line.Command;
        std::cout << HelpText(topic);
        if (!PoFilesBuiltIn && (topic == TCommand::Help || topic == TCommand::PoExport || topic == TCommand::PoImport))
            std::cout << "\nThis phrasemill was built without PO files (libgettextpo, which has no build for\n"
                         "this system): po-export and po-import are not available.\n";
        return ExitSuccess;
    }
    try {
        const int status = RunCommand(line, std::cout, std::cerr);
        std::cout.flush();
        return std::cout ? status : ExitFailure;
    } catch (const std::exception& error) {
        // rtl::Exception (files, forms), ENoSuchTranslator, and
        // whatever the system throws.
        std::cerr << "phrasemill: " << error.what() << "\n";
    }
    return ExitFailure;
}

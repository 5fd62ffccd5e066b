// The command lines of run and collect: options and tables up to "--",
// then the program and its arguments, which phrasemill never reads.
#include "CommandLine.h"

#include <string_view>

namespace phrasemill {

// The extern declaration gives this namespace-scope const external linkage; without it a const
// variable would be private to this file.
extern const char* const RunHelp;
const char* const RunHelp = "Usage: phrasemill run [--locale LANG] [--domain D] TABLE... -- PROGRAM [ARGS...]\n"
                            "\n"
                            "Runs PROGRAM, built without Phrasemill, with the messages it looks up through\n"
                            "GNU gettext (gettext, dgettext, dcgettext, ngettext, dngettext, dcngettext)\n"
                            "or Qt 6 (QCoreApplication::translate) offered to the tables first; what they\n"
                            "do not answer comes from the program's own catalogs as before. No rebuild,\n"
                            "no root. Linux only: the tables reach the program through a preloaded\n"
                            "library (libpmlrun.so beside the run time, added to LD_PRELOAD), in every\n"
                            "module, on every thread and in every child process it starts.\n"
                            "\n"
                            "A TABLE is a PO file (.po, .pot: contexts, plural forms, domain lines), a\n"
                            "compiled catalog (.mo), a dictionary (.dict, .dic, or a file of\n"
                            "tab-separated lines) or a properties file (the lines of LANG's locale, of\n"
                            "every owner). A later TABLE is offered before an earlier one. A table serves\n"
                            "every text domain, unless --domain D stands before it: then only D (a PO\n"
                            "file's messages under a domain line serve that domain).\n"
                            "\n"
                            "--locale LANG names the tables' language (de, ru_RU, 1031): the plural rule\n"
                            "of tables without a Plural-Forms header, the locale of a properties file.\n"
                            "Without it, the language of LANGUAGE, LC_ALL, LC_MESSAGES or LANG. The\n"
                            "program's own catalogs follow those variables as always.\n"
                            "\n"
                            "A table that does not read is told (file and line) and left out; the\n"
                            "program runs all the same. A setuid or setgid program ignores LD_PRELOAD:\n"
                            "it is told and runs untranslated. The exit status, the signals and the\n"
                            "streams are the program's: phrasemill replaces itself with it.\n"
                            "\n"
                            "Without this command: LD_PRELOAD=.../libpmlrun.so\n"
                            "PHRASEMILL_TABLES=[DOMAIN=]FILE.mo:... PROGRAM (see docs/run.md).\n";

extern const char* const CollectHelp;
const char* const CollectHelp = "Usage: phrasemill collect [--locale LANG] OUT -- PROGRAM [ARGS...]\n"
                                "\n"
                                "Runs PROGRAM and records every message it looks up through gettext or Qt,\n"
                                "with its domain, context and plural form, and that of every process it\n"
                                "starts, into OUT: a PO file or template (.po, .pot; messages of a domain\n"
                                "other than the default one under its domain line), a dictionary (.dict,\n"
                                ".dic) or a properties file (one owner per domain; needs --locale). An\n"
                                "existing OUT keeps every line and translation: new messages are added.\n"
                                "Says on standard error how many messages were looked up and how many were\n"
                                "new (not with --quiet); then exits as PROGRAM did. Linux only.\n";

// Scans Arguments up to the first "--", taking options and operands in order, then takes
// everything after "--" as Program without looking at it. A --domain applies only to the next
// operand and is then cleared. Example: run --domain app a.po b.po -- ls -l gives Tables {"app",
// a.po} and {"", b.po} and Program {ls, -l}. Every usage error throws EUsageError carrying
// Command.
TCommandLine ParseRunCommandLine(TCommand Command, std::span<const std::string> Arguments)
{
    const std::string name = CommandName(Command);
    TCommandLine line;
    line.Command = Command;
    // The domain waiting for the next TABLE; reset after each table so it never carries over to a
    // later one.
    std::optional<std::string> domain;
    // Shared with the lambdas below: value can move it onto an option's separate value, and the
    // loop's ++i then steps past that value.
    std::size_t i = 0;
    // Takes the value of option Option (given as "--x V" or "--x=V").
    auto value = [&](std::string_view Option) {
        const std::string& argument = Arguments[i];
        // Reached only after is() matched, so a longer argument has '=' right after the option
        // name: for "--locale=de" the value starts at index 9 and is "de".
        if (argument.size() > Option.size())
            return argument.substr(Option.size() + 1);
        // The value is the next argument, whatever it holds; with none left the option is a usage
        // error.
        if (i + 1 >= Arguments.size())
            throw EUsageError(name + ": " + std::string(Option) + " needs a value", Command);
        return Arguments[++i];
    };
    // True for the exact option or the option followed by '=', so "--localex" is not taken for
    // --locale and ends up as an unknown option.
    auto is = [&](std::string_view Option) {
        const std::string& argument = Arguments[i];
        return argument == Option ||
               (argument.starts_with(Option) && argument.size() > Option.size() && argument[Option.size()] == '=');
    };
    // Stops on "--" with i pointing at it, or at the end with i equal to the count when no "--"
    // was given.
    for (; i < Arguments.size() && Arguments[i] != "--"; ++i) {
        const std::string& argument = Arguments[i];
        // Help ends parsing at once: nothing after it is checked, and no TABLE or PROGRAM is
        // required.
        if (argument == "--help" || argument == "-h") {
            line.WantsHelp = true;
            return line;
        }
        if (argument == "--quiet" || argument == "-q") {
            line.Quiet = true;
        } else if (is("--locale")) {
            line.Locale = value("--locale");
        } else if (is("--domain")) {
            if (Command != TCommand::Run)
                throw EUsageError(name + " takes no --domain", Command);
            domain = value("--domain");
        } else if (argument.size() > 1 && argument[0] == '-') {
            throw EUsageError(name + ": unknown option " + argument, Command);
        } else {
            // collect takes exactly one operand, OUT, which is stored as the first and only table.
            if (Command == TCommand::Collect && !line.Tables.empty())
                throw EUsageError(name + ": unexpected operand '" + argument + "' (the program follows '--')", Command);
            // An empty domain means the table serves every domain.
            line.Tables.push_back({domain.value_or(""), argument});
            domain.reset();
        }
    }
    // A --domain with no TABLE after it would otherwise be dropped without notice.
    if (domain)
        throw EUsageError(name + ": --domain " + *domain + " names the domain of the TABLE after it, and none follows",
                          Command);
    if (line.Tables.empty())
        throw EUsageError(name + ": " + (Command == TCommand::Run ? "TABLE" : "OUT") + " is missing", Command);
    // i sits on "--" or past the end; at least one argument must follow it, so "-- " alone or a
    // missing "--" both end here.
    if (i + 1 >= Arguments.size())
        throw EUsageError(name + ": PROGRAM is missing (it follows '--')", Command);
    // The cast turns the unsigned index into the iterator's signed difference type.
    line.Program.assign(Arguments.begin() + static_cast<std::ptrdiff_t>(i + 1), Arguments.end());
    return line;
}

} // namespace phrasemill

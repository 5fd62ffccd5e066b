/*
 * Parses the phrasemill tool's arguments into a TCommandLine and supplies each command's name and
 * help text. One table of TCommandInfo rows drives all of it: rows are looked up by name while
 * parsing and by enum value in CommandName and HelpText. ParseCommandLine first handles a leading
 * --help, -h or --version. It then sends help to ParseHelp and run or collect to
 * ParseRunCommandLine, and otherwise checks the options and operands against the row's operand
 * count and its component and locale flags. Every malformed line raises EUsageError, which carries
 * the command whose help fits the error.
 */
#include "CommandLine.h"

#include <array>
#include <string_view>

namespace phrasemill {

// RunCommandLine.cpp
extern const char* const RunHelp;
// Both are extern so the table below can point at help texts kept with the run and collect parser;
// only the pointers are stored here.
extern const char* const CollectHelp;

namespace {

// One row per command, holding everything the parser checks for it and the text the help prints.
struct TCommandInfo {
    TCommand Command;
    const char* Name;
    // The operands' names, as the messages and the help texts show them.
    std::array<const char*, 2> Operands;
    // The exact number of operands accepted. When one is missing, its name in messages is taken
    // from Operands at the index of the first missing operand.
    int OperandCount;
    // When false, --component is a usage error for this command.
    bool TakesComponent;
    // Returned unchanged by HelpText.
    const char* Help;
    // Defaulted so that only rows that accept --locale need to set it; in the table, only edit
    // does.
    bool TakesLocale = false;
};

// The help row must stay first, because InfoOf falls back to Commands[0]. Names must be unique,
// because FindCommand returns the first match.
const TCommandInfo Commands[] = {
    {TCommand::Help,
     "help",
     {"COMMAND", nullptr},
     0,
     false,
     "Usage: phrasemill COMMAND ARGUMENTS...\n"
     "\n"
     "Reads and changes the translators (TPhrasemill components) kept in a form\n"
     "file, text or binary, and converts form files between the two kinds.\n"
     "\n"
     "  list FORM                               the form's translators, one a line\n"
     "  show FORM [--component NAME]            a translator's table\n"
     "  export FORM DICT [--component NAME]     merge the table into a dictionary\n"
     "  translate FORM DICT [--component NAME]  translate the table from a dictionary\n"
     "  save FORM PROPS [--component NAME]      save the table into a properties file\n"
     "  load FORM PROPS [--component NAME]      merge a properties file into the table\n"
     "  convert IN OUT                          binary form file to text, or back\n"
     "  po-export FORM PO [--component NAME]    write the table as a gettext PO file\n"
     "  po-import FORM PO [--component NAME]    take translations from a PO file\n"
     "  edit FILE [--component NAME]            edit the table in the editor dialog\n"
     "  run [--locale L] [--domain D] TABLE... -- PROGRAM [ARGS]\n"
     "                                          run a program translated by tables\n"
     "  collect OUT -- PROGRAM [ARGS]           record the messages a program looks up\n"
     "  help [COMMAND]                          this text, or a command's\n"
     "\n"
     "  --version                               the tool's version\n"
     "\n"
     "--component NAME picks the translator (names compare without case); it may\n"
     "be left out when the form holds exactly one. 'phrasemill help COMMAND' or\n"
     "'phrasemill COMMAND --help' tells more about a command.\n"
     "\n"
     "export, translate, save, load and convert say on standard error what they\n"
     "did ('12 of 40 originals translated from de.dict; form.txt written');\n"
     "--quiet (-q) leaves that out. Lines of a dictionary or properties file that\n"
     "an import skips are reported as warnings (FILE:LINE: warning: ...), with\n"
     "--quiet too; they do not change the exit status.\n"
     "\n"
     "The table of a translator is the one the application sees when it loads\n"
     "FORM: the table the form keeps and, when the translator's FileName is set,\n"
     "the lines of that properties file merged in. A FileName with a directory\n"
     "is used as it stands; one without is looked up beside FORM, where the\n"
     "program that loads the form looks for it. The owner of the properties-file\n"
     "lines is the form's root component.\n"
     "\n"
     "'translate' and 'load' write the changed table back where the application\n"
     "reads it from. A table kept in the form: FORM is written back in its kind\n"
     "(text stays text, binary stays binary), replacing it atomically; only the\n"
     "translator's lines (text, in the line ends the file had) or bytes (binary)\n"
     "change. A translator whose FileName is set: the table is saved into that\n"
     "properties file, as 'save' would (other owners' and locales' lines stay),\n"
     "and FORM is not written. Nothing is written when the table does not change.\n"
     "\n"
     "Exit status: 0 on success; 1 when the dictionary or properties file that\n"
     "'translate' or 'load' reads does not exist (nothing is written); 2 for a\n"
     "wrong command line, a form file that does not exist, input that cannot be\n"
     "read or is not what it should be, or a file that cannot be written. Messages go to standard error and name the "
     "file and the line\n"
     "(text) or the offset (binary).\n"},
    {TCommand::List,
     "list",
     {"FORM", nullptr},
     1,
     false,
     "Usage: phrasemill list FORM\n"
     "\n"
     "Prints one line per translator of FORM, in the order of the form, with six\n"
     "fields separated by TABs and no heading line:\n"
     "\n"
     "  NAME  LOCALE  TRANSLATE  FILENAME  ORIGINALS  TRANSLATED\n"
     "\n"
     "NAME is the component's name, LOCALE its Locale, TRANSLATE True or False,\n"
     "FILENAME its FileName escaped as in a dictionary (\\\\, \\t, \\n, \\r; empty\n"
     "when the table is kept in the form), ORIGINALS the number of originals in\n"
     "the table and TRANSLATED how many of them have a non-empty translation.\n"
     "The table is the one the application sees: with FileName set, the lines of\n"
     "the properties file count too (see 'phrasemill help').\n"},
    {TCommand::Show,
     "show",
     {"FORM", nullptr},
     1,
     true,
     "Usage: phrasemill show FORM [--component NAME]\n"
     "\n"
     "Prints the translator's table, one line per original in table order (byte\n"
     "order of the originals): the original, a TAB, the translation (empty when\n"
     "there is none), both escaped as in a dictionary (\\\\, \\t, \\n, \\r), and LF.\n"
     "Nothing else goes to standard output. The table is the one the application\n"
     "sees: with FileName set, the properties file's lines are merged in (see\n"
     "'phrasemill help').\n"},
    {TCommand::Export,
     "export",
     {"FORM", "DICT"},
     2,
     true,
     "Usage: phrasemill export FORM DICT [--component NAME]\n"
     "\n"
     "Merges the translator's table into the dictionary DICT (TranslateTo): the\n"
     "line of each original is replaced, or added in order; other lines stay.\n"
     "DICT is created when missing and replaced atomically. FORM is not written.\n"},
    {TCommand::Translate,
     "translate",
     {"FORM", "DICT"},
     2,
     true,
     "Usage: phrasemill translate FORM DICT [--component NAME]\n"
     "\n"
     "Gives each original of the translator's table the translation that the\n"
     "dictionary DICT has for it (TranslateFrom; originals DICT does not know\n"
     "keep theirs, and none is added), then writes FORM back. Exit status 1,\n"
     "and nothing written, when DICT does not exist.\n"
     "\n"
     "For a translator whose FileName is set, the table is saved into that\n"
     "properties file instead and FORM is not written.\n"},
    {TCommand::Save,
     "save",
     {"FORM", "PROPS"},
     2,
     true,
     "Usage: phrasemill save FORM PROPS [--component NAME]\n"
     "\n"
     "Saves the translator's table into the properties file PROPS (SaveTo), under\n"
     "the name of the form's root component: its original lines and the lines of\n"
     "the translator's locale are replaced; translations of other locales and\n"
     "lines of other owners are kept. PROPS is created when missing and replaced\n"
     "atomically. FORM is not written.\n"},
    {TCommand::Load,
     "load",
     {"FORM", "PROPS"},
     2,
     true,
     "Usage: phrasemill load FORM PROPS [--component NAME]\n"
     "\n"
     "Merges the lines of the form's root component in the properties file PROPS\n"
     "into the translator's table (LoadFrom): its originals, and the translations\n"
     "of the translator's locale; then writes FORM back. Exit status 1, and\n"
     "nothing written, when PROPS does not exist.\n"
     "\n"
     "For a translator whose FileName is set, the table is saved into that\n"
     "properties file instead and FORM is not written.\n"},
    {TCommand::Edit,
     "edit",
     {"FILE", nullptr},
     1,
     true,
     "Usage: phrasemill edit FILE [--component NAME] [--locale LANG]\n"
     "\n"
     "Opens the editor dialog on a table. OK writes it back when it changed,\n"
     "atomically; Cancel writes nothing. Needs a display (or\n"
     "QT_QPA_PLATFORM=offscreen with a script).\n"
     "\n"
     "On a form file: the translator's table; for a translator whose FileName\n"
     "is set, the owner's lines of that properties file are in it. The form is\n"
     "written back when it keeps the table, the properties file FileName\n"
     "(SaveTo) when the translator names one.\n"
     "\n"
     "On a table file, told as collect tells OUT: a PO file (.po, .pot), a\n"
     "dictionary (.dict, .dic) or a properties file (a file with a line such as\n"
     "#1Form1.Res0%-1='Open'). It is written back in its kind: a PO file's\n"
     "header, comments and other messages stay (a message removed becomes\n"
     "obsolete; messages with plural forms are not in the table); a dictionary's\n"
     "notes stay; a properties file keeps other owners' and locales' lines.\n"
     "--component names the text domain of a PO file or the owner of a\n"
     "properties file that holds several; --locale the locale of the\n"
     "translations to edit, where the owner's lines hold several.\n"
     "\n"
     "PHRASEMILL_EDIT_SCRIPT names a file of steps and answers that drives the\n"
     "dialog instead of a user (see docs/editor.md).\n",
     true},
    {TCommand::Run, "run", {"TABLE", "PROGRAM"}, 2, false, RunHelp},
    {TCommand::Collect, "collect", {"OUT", "PROGRAM"}, 2, false, CollectHelp},
    {TCommand::Convert,
     "convert",
     {"IN", "OUT"},
     2,
     false,
     "Usage: phrasemill convert IN OUT\n"
     "\n"
     "Converts the form file IN to the other kind: a binary form file (it starts\n"
     "with TPF0) to text, a text form file to binary. OUT is replaced atomically;\n"
     "text is written in the standard layout with CR LF line ends. Classes and\n"
     "properties need not be known: values pass through as stored, except what\n"
     "the text cannot tell apart (an integer comes back in the smallest type\n"
     "that holds it, a string as a short or long byte string).\n"},
    {TCommand::PoExport,
     "po-export",
     {"FORM", "PO"},
     2,
     true,
     "Usage: phrasemill po-export FORM PO [--component NAME]\n"
     "\n"
     "Writes the translator's table as the gettext PO file PO, for translators'\n"
     "tools (Poedit, Weblate, Lokalize): one entry per original in table order,\n"
     "its translation as msgstr (empty when untranslated), the translator's name\n"
     "and locale in the header (X-Phrasemill-Translator, X-Phrasemill-Locale,\n"
     "Language where the locale has a code), the form's component path as the\n"
     "reference comment. The charset is UTF-8 when every text is valid UTF-8,\n"
     "else CP1252. PO is replaced atomically; FORM is not written.\n"},
    {TCommand::PoImport,
     "po-import",
     {"FORM", "PO"},
     2,
     true,
     "Usage: phrasemill po-import FORM PO [--component NAME]\n"
     "\n"
     "Gives each original of the translator's table the msgstr of its entry in\n"
     "the PO file PO, when that is not empty and not fuzzy; then writes the table\n"
     "back as translate does. Entries for texts the table does not hold, and\n"
     "fuzzy ones, change nothing and are reported as warnings. Exit status 1,\n"
     "and nothing written, when PO does not exist.\n"},
};

// Linear search by enum value. A value with no row gets Commands[0], the help row, so callers
// always get a row back.
const TCommandInfo& InfoOf(TCommand Command)
{
    for (const TCommandInfo& info : Commands)
        if (info.Command == Command)
            return info;
    return Commands[0];
}

// An exact, case-sensitive comparison with each name; an unknown name gives null.
const TCommandInfo* FindCommand(std::string_view Name)
{
    for (const TCommandInfo& info : Commands)
        if (Name == info.Name)
            return &info;
    return nullptr;
}

// Only these two exact spellings count, so --help=x or -hx is not a help option.
bool IsHelpOption(std::string_view Argument)
{
    return Argument == "--help" || Argument == "-h";
}

// Arguments are what follows 'help' or a leading help option. At most one is allowed. A command
// name sets HelpTopic, while a second help option alone, as in 'phrasemill --help -h', leaves the
// topic unset.
TCommandLine ParseHelp(std::span<const std::string> Arguments)
{
    TCommandLine line;
    // For example, 'help list show' has two arguments and fails on 'show'.
    if (Arguments.size() > 1)
        throw EUsageError("help: unexpected operand '" + Arguments[1] + "'", TCommand::Help);
    if (Arguments.size() == 1 && !IsHelpOption(Arguments[0])) {
        const TCommandInfo* topic = FindCommand(Arguments[0]);
        if (topic == nullptr)
            throw EUsageError("help: unknown command '" + Arguments[0] + "'", TCommand::Help);
        // Without a known command name, HelpTopic stays unset.
        line.HelpTopic = topic->Command;
    }
    return line;
}

} // namespace

// Arguments exclude the program name: element 0 is the command or a leading option.
TCommandLine ParseCommandLine(std::span<const std::string> Arguments)
{
    // An empty command line is a usage error tied to the general help.
    if (Arguments.empty())
        throw EUsageError("no command given", TCommand::Help);
    // A leading help option, as in '--help list', is parsed exactly as 'help list'.
    if (IsHelpOption(Arguments[0]))
        return ParseHelp(Arguments.subspan(1));
    // --version must stand alone, and anything after it is an error rather than ignored.
    if (Arguments[0] == "--version") {
        if (Arguments.size() > 1)
            throw EUsageError("--version: unexpected operand '" + Arguments[1] + "'", TCommand::Help);
        TCommandLine line;
        line.WantsVersion = true;
        return line;
    }
    const TCommandInfo* info = FindCommand(Arguments[0]);
    if (info == nullptr)
        throw EUsageError("unknown command '" + Arguments[0] + "'", TCommand::Help);
    // 'help' goes to ParseHelp, so its argument is read as a command name and never counted
    // against OperandCount.
    if (info->Command == TCommand::Help)
        return ParseHelp(Arguments.subspan(1));

    // run and collect hand everything after the command to their own parser, so this loop never
    // scans those lines for options.
    if (info->Command == TCommand::Run || info->Command == TCommand::Collect)
        return ParseRunCommandLine(info->Command, Arguments.subspan(1));

    // Copied once for the messages below.
    const std::string name = info->Name;
    TCommandLine line;
    line.Command = info->Command;
    // Asking for help wins over whatever else the line gets wrong.
    for (const std::string& argument : Arguments.subspan(1))
        if (IsHelpOption(argument)) {
            // Returning here skips every other check, so 'show --bogus --help' asks for help
            // instead of failing. The scan covers every argument, including any after --.
            line.WantsHelp = true;
            return line;
        }

    // Set by --. From then on every argument is an operand, even one that starts with '-'.
    bool optionsEnded = false;
    for (std::size_t i = 1; i < Arguments.size(); ++i) {
        const std::string& argument = Arguments[i];
        // An argument shorter than two characters, such as '-' or an empty string, is an operand,
        // since options need at least two characters and a leading '-'.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            line.Operands.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--quiet" || argument == "-q") {
            line.Quiet = true;
        } else if (info->TakesLocale && (argument == "--locale" || argument.starts_with("--locale="))) {
            // An argument longer than '--locale' has the '--locale=' form, and the value is what
            // follows '='; it may be empty, as in '--locale='. Otherwise the next argument is
            // taken and skipped. A repeated --locale overwrites the earlier value.
            if (argument.size() > std::string_view("--locale").size())
                line.Locale = argument.substr(std::string_view("--locale=").size());
            else if (i + 1 < Arguments.size())
                line.Locale = Arguments[++i];
            else
                throw EUsageError(name + ": --locale needs a value", info->Command);
        } else if (argument == "--component" || argument.starts_with("--component=")) {
            // Checked before any value is read, so 'list F --component' reports the option, not a
            // missing value.
            if (!info->TakesComponent)
                throw EUsageError(name + " takes no --component", info->Command);
            // Unlike --locale, a second --component is rejected rather than overriding the first.
            if (line.Component)
                throw EUsageError(name + ": --component given twice", info->Command);
            // Same two forms as --locale: '--component=Tr1' yields Tr1, while '--component Tr1'
            // takes the next argument.
            if (argument.size() > std::string_view("--component").size())
                line.Component = argument.substr(std::string_view("--component=").size());
            else if (i + 1 < Arguments.size())
                line.Component = Arguments[++i];
            else
                throw EUsageError(name + ": --component needs a value", info->Command);
        } else {
            // Any other argument of two or more characters that starts with '-', such as '-x' or
            // '--quiet=1', ends up here.
            throw EUsageError(name + ": unknown option " + argument, info->Command);
        }
    }
    // Counted after the scan, so options may stand anywhere among the operands. For example,
    // 'export F' has one of two operands, so the message names Operands[1], which is DICT.
    if (line.Operands.size() < static_cast<std::size_t>(info->OperandCount))
        throw EUsageError(name + ": " + info->Operands[line.Operands.size()] + " is missing", info->Command);
    // The first surplus operand is named: 'show F G' reports 'G'.
    if (line.Operands.size() > static_cast<std::size_t>(info->OperandCount))
        throw EUsageError(name + ": unexpected operand '" +
                              line.Operands[static_cast<std::size_t>(info->OperandCount)] + "'",
                          info->Command);
    return line;
}

// A command with no row gets the name 'help', through InfoOf's fallback.
std::string CommandName(TCommand Command)
{
    return InfoOf(Command).Name;
}

// Returns the text stored in the row; for run and collect, that is the pointer declared extern
// above.
const char* HelpText(TCommand Command)
{
    return InfoOf(Command).Help;
}

} // namespace phrasemill

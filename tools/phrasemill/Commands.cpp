#include "Commands.h"

#include "FormDocument.h"
#include "LiveTranslator.h"
#include "PoFile.h"
#include "RunCommands.h"
#include "Table.h"
#include "TableChange.h"
#include "TranslatorNodes.h"
#include "Writing.h"

#include <Pml/LoadReport.h>

#include <rtl/Files.h>
#include <rtl/FormFiles.h>

#include <optional>
#include <set>
#include <stdexcept>
#include <string>

namespace phrasemill {

namespace {

using Pml::TPhrasemill;

int List(const std::string& FormFile, std::ostream& Out)
{
    const TFormDocument form(FormFile);
    std::string lines;
    for (const TTranslatorNode& node : FindTranslators(form.Root())) {
        const TLiveTranslator live(form.Root(), *node.Node, form.FileName());
        const TPhrasemill& translator = live.Translator();
        const TTableCount count = CountOf(translator);
        lines += translator.Name() + '\t' + std::to_string(translator.Locale()) + '\t' +
                 (translator.Translate() ? "True" : "False") + '\t' + TPhrasemill::WriteString(translator.FileName()) +
                 '\t' + std::to_string(count.Originals) + '\t' + std::to_string(count.Translated) + '\n';
    }
    Out << lines;
    return ExitSuccess;
}

int Show(const std::string& FormFile, const std::optional<std::string>& Component, std::ostream& Out)
{
    const TFormDocument form(FormFile);
    const TTranslatorNode node = SelectTranslator(form.Root(), Component, form.FileName());
    const TLiveTranslator live(form.Root(), *node.Node, form.FileName());
    std::string lines;
    for (const auto& [original, translation] : PairsOf(live.Translator()))
        lines += TPhrasemill::WriteString(original) + '\t' + TPhrasemill::WriteString(translation) + '\n';
    Out << lines;
    return ExitSuccess;
}

// Export and save: the table goes into a file; the form stays as it is.
// Write returns what was done, for the report.
template <class Operation>
int WriteTableOut(const TCommandLine& Line, std::ostream& Err, Operation&& Write)
{
    const TFormDocument form(Line.Operands[0]);
    const TTranslatorNode node = SelectTranslator(form.Root(), Line.Component, form.FileName());
    const TLiveTranslator live(form.Root(), *node.Node, form.FileName());
    std::string report;
    Writing(Line.Operands[1], [&] { report = Write(live, Line.Operands[1]); });
    if (!Line.Quiet)
        Err << "phrasemill: " << report << "\n";
    return ExitSuccess;
}

std::string Described(const TLiveTranslator& Live, const char* Verb, const std::string& File)
{
    const TTableCount count = CountOf(Live.Translator());
    return std::string(Verb) + " " + std::to_string(count.Originals) + " originals (" +
           std::to_string(count.Translated) + " translated, locale " + std::to_string(Live.Translator().Locale()) +
           ") of " + Live.DisplayName() + " to " + File;
}

int Convert(const TCommandLine& Line, std::ostream& Err)
{
    const TFormDocument form(Line.Operands[0]);
    const bool toText = form.Format() == rtl::TFormFormat::Binary;
    Writing(Line.Operands[1], [&] {
        rtl::WriteFormFile(Line.Operands[1], form.Root(), toText ? rtl::TFormFormat::Text : rtl::TFormFormat::Binary);
    });
    if (!Line.Quiet)
        Err << "phrasemill: converted " << form.FileName() << " to " << (toText ? "text" : "binary") << " in "
            << Line.Operands[1] << "\n";
    return ExitSuccess;
}

// "12 of 40 originals translated from de.dict"
std::string TranslatedFrom(int Translated, const TPhrasemill& Translator, const std::string& File)
{
    return std::to_string(Translated) + " of " + std::to_string(Translator.ResStrings()->Count()) +
           " originals translated from " + File;
}

// "file:line: warning: why; skipped", one a line.
void WarnOfSkipped(const Pml::TLoadReport& Report, std::ostream& Err)
{
    std::string text;
    for (const Pml::TSkippedLine& line : Report.Skipped)
        text +=
            "phrasemill: " + line.FileName + ":" + std::to_string(line.Line) + ": warning: " + line.Why + "; skipped\n";
    Err << text;
}

std::string PoExport(const TLiveTranslator& Live, const std::string& FormFile, const std::string& File,
                     std::ostream& Err)
{
    const TPhrasemill& translator = Live.Translator();
    TPoCatalog catalog;
    catalog.Reference = Live.DisplayName();
    for (const auto& [original, translation] : PairsOf(translator)) {
        // The empty msgid is the header's.
        if (original.empty()) {
            Err << "phrasemill: warning: the empty original has no place in a PO file; skipped\n";
            continue;
        }
        catalog.Entries.push_back({original, translation, false});
    }
    catalog.Header = PoHeader(FormFile, Live.DisplayName(), translator.Locale(), catalog.Entries);
    rtl::WriteFileAtomic(File, PoFileText(catalog));
    return Described(Live, "exported", File);
}

TChangeOutcome PoImport(const TLiveTranslator& Live, const std::string& File, std::ostream& Err)
{
    TPhrasemill& translator = Live.Translator();
    const TPoCatalog catalog = ReadPoFile(File);
    std::set<std::string> originals;
    for (const auto& [original, translation] : PairsOf(translator))
        originals.insert(original);
    int translated = 0;
    for (const TPoEntry& entry : catalog.Entries) {
        if (!originals.contains(entry.Original)) {
            Err << "phrasemill: " << File << ": warning: \"" << TPhrasemill::WriteString(entry.Original)
                << "\" is no original of " << Live.DisplayName() << "; skipped\n";
        } else if (entry.Fuzzy && !entry.Translation.empty()) {
            Err << "phrasemill: " << File << ": warning: the translation of \""
                << TPhrasemill::WriteString(entry.Original) << "\" is fuzzy; skipped\n";
        } else if (!entry.Translation.empty()) {
            translator.SetTranslation(entry.Original, entry.Translation);
            ++translated;
        }
    }
    return {TranslatedFrom(translated, translator, File)};
}

// Before anything is read.
void RequirePoFiles(TCommand Command)
{
    if (!PoFilesBuiltIn)
        throw ENotBuiltIn(CommandName(Command) + ": this phrasemill was built without PO files (libgettextpo)");
}

} // namespace

int RunCommand(const TCommandLine& Line, std::ostream& Out, std::ostream& Err)
{
    switch (Line.Command) {
    case TCommand::List:
        return List(Line.Operands[0], Out);
    case TCommand::Show:
        return Show(Line.Operands[0], Line.Component, Out);
    case TCommand::Export:
        return WriteTableOut(Line, Err, [](const TLiveTranslator& Live, const std::string& File) {
            Live.Translator().TranslateTo(File);
            return Described(Live, "exported", File);
        });
    case TCommand::Save:
        return WriteTableOut(Line, Err, [](const TLiveTranslator& Live, const std::string& File) {
            Live.Translator().SaveTo(File);
            return Described(Live, "saved", File);
        });
    case TCommand::Translate:
        return ChangeTable(Line, Err, Line.Operands[1], [&](TLiveTranslator& Live) {
            const std::string& file = Line.Operands[1];
            Pml::TLoadReport report;
            Live.Translator().TranslateFrom(file, &report);
            WarnOfSkipped(report, Err);
            return TChangeOutcome{TranslatedFrom(report.Translated, Live.Translator(), file)};
        });
    case TCommand::Load:
        return ChangeTable(Line, Err, Line.Operands[1], [&](TLiveTranslator& Live) {
            const std::string& file = Line.Operands[1];
            TPhrasemill& translator = Live.Translator();
            Pml::TLoadReport report;
            translator.LoadFrom(file, &report);
            WarnOfSkipped(report, Err);
            return TChangeOutcome{"loaded " + file + " into " + Live.DisplayName() + ": " + SummaryOf(translator)};
        });
    case TCommand::Convert:
        return Convert(Line, Err);
    case TCommand::PoExport:
        RequirePoFiles(Line.Command);
        return WriteTableOut(Line, Err, [&](const TLiveTranslator& Live, const std::string& File) {
            return PoExport(Live, Line.Operands[0], File, Err);
        });
    case TCommand::PoImport:
        RequirePoFiles(Line.Command);
        return ChangeTable(Line, Err, Line.Operands[1],
                           [&](TLiveTranslator& Live) { return PoImport(Live, Line.Operands[1], Err); });
    case TCommand::Edit:
        return Edit(Line, Err);
    case TCommand::Run:
        return Run(Line, Err);
    case TCommand::Collect:
        return Collect(Line, Err);
    case TCommand::Help:
        break;
    }
    throw std::logic_error("RunCommand: help is no operation");
}

} // namespace phrasemill

/*
 * Carries out each phrasemill command except help, reading a form file's translators and turning
 * one translator's table into text or a file, or changing it from one. RunCommand switches on the
 * command. list and show print tab-separated lines on Out. export, save and poexport go through
 * WriteTableOut: it opens the form, picks the translator and writes the file inside Writing.
 * translate, load and poimport hand ChangeTable a callback that fills the table and returns the
 * outcome it reports. Each report goes to Err unless --quiet is given, and the PO commands first
 * check that PO support was built in.
 */
#include "Commands.h"

#include "FormDocument.h"
#include "PoFile.h"
#include "RunCommands.h"
#include "TableChange.h"
#include "TableReport.h"
#include "TranslatorTable.h"
#include "Writing.h"

#include <Pml/Dictionary.h>
#include <Pml/FormTables.h>
#include <Pml/Literals.h>
#include <Pml/LoadReport.h>
#include <Pml/PropertiesFile.h>

#include <rtl/Files.h>
#include <rtl/FormFiles.h>

#include <optional>
#include <set>
#include <stdexcept>
#include <string>

namespace phrasemill {

namespace {

// Prints one line per translator: name, locale number, True/False for its Translate flag, escaped
// file name, count of originals and count translated.
int List(const std::string& FormFile, std::ostream& Out)
{
    std::string lines;
    // Each translator read is moved into the TTranslatorTable that gives access to its table, so
    // the vector's elements are spent after this loop.
    for (Pml::TFormTranslator& read : Pml::ReadFormTranslators(FormFile)) {
        const TTranslatorTable translator(std::move(read), FormFile);
        const Pml::TFormTranslator& form = translator.Translator();
        const Pml::TTable& table = translator.Table();
        lines += form.Name + '\t' + std::to_string(table.Locale()) + '\t' + (form.Translate ? "True" : "False") + '\t' +
                 Pml::WriteString(form.FileName) + '\t' + std::to_string(table.Count()) + '\t' +
                 std::to_string(table.TranslatedCount()) + '\n';
    }
    // The lines are collected first and written with one insertion, so if anything in the loop
    // throws, Out gets no partial listing.
    Out << lines;
    return ExitSuccess;
}

int Show(const std::string& FormFile, const std::optional<std::string>& Component, std::ostream& Out)
{
    std::vector<Pml::TFormTranslator> translators = Pml::ReadFormTranslators(FormFile);
    // The translator named by --component is moved out of the local vector; the vector is not used
    // again afterwards.
    const TTranslatorTable translator(std::move(SelectTranslator(translators, Component, FormFile)), FormFile);
    std::string lines;
    // One line per pair, with original and translation both escaped by WriteString so tabs and
    // newlines inside them cannot break the two-column line.
    for (const auto& [original, translation] : PairsOf(translator.Table()))
        lines += Pml::WriteString(original) + '\t' + Pml::WriteString(translation) + '\n';
    Out << lines;
    return ExitSuccess;
}

// Export and save: the table goes into a file; the form stays as it is.
// Write returns what was done, for the report.
template <class Operation>
int WriteTableOut(const TCommandLine& Line, std::ostream& Err, Operation&& Write)
{
    // Operands[0] is the form file and Operands[1] the file to write; the parser has already
    // rejected a wrong number of operands.
    TFormDocument form(Line.Operands[0]);
    const TTranslatorTable translator(std::move(SelectTranslator(form.Translators(), Line.Component, form.FileName())),
                                      form.FileName());
    const std::string name = form.DisplayName(translator.Translator());
    std::string report;
    // Writing takes a callback without a result, so the report is captured by reference and is
    // only printed once the write has returned.
    Writing(Line.Operands[1], [&] { report = Write(translator, name, Line.Operands[1]); });
    if (!Line.Quiet)
        Err << "phrasemill: " << report << "\n";
    return ExitSuccess;
}

// Example: Verb "saved", 40 originals, 12 translated, locale 7, name Form1, file a.txt gives
// "saved 40 originals (12 translated, locale 7) of Form1 to a.txt".
std::string Described(const Pml::TTable& Table, const std::string& DisplayName, const char* Verb,
                      const std::string& File)
{
    return std::string(Verb) + " " + std::to_string(Table.Count()) + " originals (" +
           std::to_string(Table.TranslatedCount()) + " translated, locale " + std::to_string(Table.Locale()) + ") of " +
           DisplayName + " to " + File;
}

int Convert(const TCommandLine& Line, std::ostream& Err)
{
    const TFormDocument form(Line.Operands[0]);
    // Flips the format: a binary form is written as text, and any other form is written as binary.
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
std::string TranslatedFrom(int Translated, const Pml::TTable& Table, const std::string& File)
{
    return std::to_string(Translated) + " of " + std::to_string(Table.Count()) + " originals translated from " + File;
}

// Every original except the empty one becomes a PO entry carrying its current translation; the
// file's reference is the display name.
std::string PoExport(const TTranslatorTable& Translator, const std::string& DisplayName, const std::string& FormFile,
                     const std::string& File, std::ostream& Err)
{
    const Pml::TTable& table = Translator.Table();
    TPoCatalog catalog;
    catalog.Reference = DisplayName;
    for (const auto& [original, translation] : PairsOf(table)) {
        // The empty msgid is the header's.
        if (original.empty()) {
            Err << "phrasemill: warning: the empty original has no place in a PO file; skipped\n";
            continue;
        }
        // The third field is false for every entry this code writes.
        catalog.Entries.push_back({original, translation, false});
    }
    // The header is built after the entries are filled, so it is given the final list.
    catalog.Header = PoHeader(FormFile, DisplayName, table.Locale(), catalog.Entries);
    rtl::WriteFileAtomic(File, PoFileText(catalog));
    return Described(table, DisplayName, "exported", File);
}

// Only originals already in the table are changed, and the set is built first so that each lookup
// does not have to walk the table. An entry with an empty translation is passed over without a
// warning and leaves the table's translation as it was. Example: entries for an unknown original,
// a fuzzy one and a translated one give one warning each for the first two, and the report "1 of N
// originals translated from F".
TChangeOutcome PoImport(Pml::TTable& Table, const std::string& DisplayName, const std::string& File, std::ostream& Err)
{
    const TPoCatalog catalog = ReadPoFile(File);
    std::set<std::string> originals;
    for (const auto& [original, translation] : PairsOf(Table))
        originals.insert(original);
    int translated = 0;
    for (const TPoEntry& entry : catalog.Entries) {
        if (!originals.contains(entry.Original)) {
            Err << "phrasemill: " << File << ": warning: \"" << Pml::WriteString(entry.Original)
                << "\" is no original of " << DisplayName << "; skipped\n";
        } else if (entry.Fuzzy && !entry.Translation.empty()) {
            Err << "phrasemill: " << File << ": warning: the translation of \"" << Pml::WriteString(entry.Original)
                << "\" is fuzzy; skipped\n";
        } else if (!entry.Translation.empty()) {
            Table.SetTranslation(entry.Original, entry.Translation);
            ++translated;
        }
    }
    return {TranslatedFrom(translated, Table, File)};
}

// Before anything is read.
void RequirePoFiles(TCommand Command)
{
    // This runs before the form is opened, so a build without PO support fails without reading any
    // file.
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
        return WriteTableOut(Line, Err,
                             [](const TTranslatorTable& Translator, const std::string& Name, const std::string& File) {
                                 Pml::ExportDictionary(Translator.Table(), File);
                                 return Described(Translator.Table(), Name, "exported", File);
                             });
    case TCommand::Save:
        return WriteTableOut(Line, Err,
                             [](const TTranslatorTable& Translator, const std::string& Name, const std::string& File) {
                                 Pml::SavePropertiesFile(Translator.Table(), Translator.Translator().OwnerName, File);
                                 return Described(Translator.Table(), Name, "saved", File);
                             });
    case TCommand::Translate:
        // The translate report counts the originals the dictionary filled, taken from the load
        // report, not everything now translated.
        return ChangeTable(Line, Err, Line.Operands[1], [&](TTranslatorTable& Translator, const std::string&) {
            const std::string& file = Line.Operands[1];
            Pml::TLoadReport report;
            Pml::ImportDictionary(Translator.Table(), file, &report);
            WarnOfSkipped(report, Err);
            return TChangeOutcome{TranslatedFrom(report.Translated, Translator.Table(), file)};
        });
    case TCommand::Load:
        return ChangeTable(Line, Err, Line.Operands[1], [&](TTranslatorTable& Translator, const std::string& Name) {
            const std::string& file = Line.Operands[1];
            Pml::TLoadReport report;
            Pml::LoadPropertiesFile(Translator.Table(), Translator.Translator().OwnerName, file, &report);
            WarnOfSkipped(report, Err);
            // The load report gives a summary of the whole table, not a count of the lines that
            // were loaded.
            return TChangeOutcome{"loaded " + file + " into " + Name + ": " + SummaryOf(Translator.Table())};
        });
    case TCommand::Convert:
        return Convert(Line, Err);
    case TCommand::PoExport:
        RequirePoFiles(Line.Command);
        return WriteTableOut(Line, Err,
                             [&](const TTranslatorTable& Translator, const std::string& Name, const std::string& File) {
                                 // The form file as typed goes to PoHeader, while the display name
                                 // serves as the reference.
                                 return PoExport(Translator, Name, Line.Operands[0], File, Err);
                             });
    case TCommand::PoImport:
        RequirePoFiles(Line.Command);
        return ChangeTable(Line, Err, Line.Operands[1], [&](TTranslatorTable& Translator, const std::string& Name) {
            return PoImport(Translator.Table(), Name, Line.Operands[1], Err);
        });
    case TCommand::Edit:
        return Edit(Line, Err);
    case TCommand::Run:
        return Run(Line, Err);
    case TCommand::Collect:
        return Collect(Line, Err);
    case TCommand::Help:
        break;
    }
    // Help is the only case that reaches this line, since callers handle help themselves and must
    // never pass it here.
    throw std::logic_error("RunCommand: help is no operation");
}

} // namespace phrasemill

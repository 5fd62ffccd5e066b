#include "Commands.h"

#include "FormDocument.h"
#include "LiveTranslator.h"
#include "PoFile.h"
#include "SkippedLines.h"
#include "TranslatorNodes.h"

#include <Pml/PropertiesFile.h>

#include <rtl/Files.h>
#include <rtl/FormFiles.h>
#include <rtl/SysUtils.h>

#include <cerrno>
#include <ctime>
#include <cstring>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unistd.h>

namespace phrasemill {

namespace {

using Pml::TPhrasemill;

struct TTableCount {
    int Originals = 0;
    int Translated = 0; // originals with a non-empty translation
};

TTableCount CountOf(const TPhrasemill& Translator)
{
    const rtl::TStrings& originals = *Translator.ResStrings();
    TTableCount count;
    count.Originals = originals.Count();
    for (int i = 0; i < originals.Count(); ++i)
        count.Translated += Translator.TranslationOf(originals.Strings(i)).empty() ? 0 : 1;
    return count;
}

// Each original with its translation, in table order: what a change of the
// table is judged by.
std::vector<std::pair<std::string, std::string>> PairsOf(const TPhrasemill& Translator)
{
    const rtl::TStrings& originals = *Translator.ResStrings();
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int i = 0; i < originals.Count(); ++i)
        pairs.emplace_back(originals.Strings(i), Translator.TranslationOf(originals.Strings(i)));
    return pairs;
}

// Runs Write, which replaces FileName atomically through a temporary file
// beside it. When that fails because the directory lets nobody create the
// temporary file, the message says so: the file itself may well be
// writable, and "Cannot create file" alone points at the wrong culprit.
template <class Operation>
void Writing(const std::string& FileName, Operation&& Write)
{
    try {
        Write();
    } catch (const rtl::EFCreateError&) {
        std::string directory = rtl::ExtractFilePath(FileName);
        if (directory.empty())
            directory = ".";
        if (::access(directory.c_str(), W_OK | X_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
            throw rtl::EFCreateError("Cannot create file \"" + FileName + "\". The directory \"" + directory +
                                     "\" does not allow creating the temporary file that replaces it (" +
                                     std::strerror(errno) + ")");
        throw;
    }
}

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

// Translate and load: a file changes the table, which goes back where the
// application reads it from: into the form, or, for a translator whose
// FileName is set, into that properties file (the form then stays as it
// is; a translation stored in the form would be overridden by the file's
// lines when the application merges them). Read reads the file named on
// the command line into the table, warns of the lines it skips and returns
// the report's first part; it is not called when the file does not exist.
template <class Operation>
int ChangeTable(const TCommandLine& Line, std::ostream& Err, Operation&& Read)
{
    TFormDocument form(Line.Operands[0]);
    const TTranslatorNode node = SelectTranslator(form.Root(), Line.Component, form.FileName());
    TLiveTranslator live(form.Root(), *node.Node, form.FileName());
    TPhrasemill& translator = live.Translator();
    const std::string& source = Line.Operands[1];
    const std::string target = translator.FileName().empty() ? form.FileName() : live.PropertiesPath();
    if (!rtl::FileExists(source)) {
        Err << "phrasemill: " << source << ": no such file; " << target << " not written\n";
        return ExitNoFileToRead;
    }

    bool written = false;
    if (translator.FileName().empty()) {
        // Compared with the translator as read, not with the form's bytes, so
        // that an operation that changes nothing leaves alone a form stored
        // in other types or another layout than the writer's.
        const rtl::TFormObject unchanged = live.WrittenInto(*node.Node);
        const std::string report = Read(live, source);
        const rtl::TFormObject changed = live.WrittenInto(*node.Node);
        if (!(changed == unchanged))
            Writing(target, [&] { written = form.Replace(node.Path, changed); });
        if (!Line.Quiet)
            Err << "phrasemill: " << report << "; " << target << (written ? " written" : " unchanged") << "\n";
        return ExitSuccess;
    }

    // The owner's lines of the file are saved whole from the table, so the
    // table must hold them all, also when the form (lacking ResStrings)
    // would not merge them.
    if (!live.MergedPropertiesFile())
        translator.LoadFrom(target);
    const auto before = PairsOf(translator);
    const std::string report = Read(live, source);
    if (PairsOf(translator) != before) {
        Writing(target, [&] { translator.SaveTo(target); });
        written = true;
    }
    if (!Line.Quiet)
        Err << "phrasemill: " << report << "; " << target << (written ? " written" : " unchanged") << "\n";
    return ExitSuccess;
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

// The ISO 639 code of a locale's language, for the PO header; empty for
// a language not in the list.
std::string LanguageCode(int Locale)
{
    static const std::pair<int, const char*> codes[] = {
        {0x04, "zh"}, {0x05, "cs"}, {0x06, "da"}, {0x07, "de"}, {0x08, "el"}, {0x09, "en"}, {0x0a, "es"},
        {0x0b, "fi"}, {0x0c, "fr"}, {0x0e, "hu"}, {0x10, "it"}, {0x11, "ja"}, {0x12, "ko"}, {0x13, "nl"},
        {0x14, "nb"}, {0x15, "pl"}, {0x16, "pt"}, {0x19, "ru"}, {0x1d, "sv"}, {0x1f, "tr"}, {0x22, "uk"},
    };
    if (Locale < 0)
        return "";
    for (const auto& [primary, code] : codes)
        if ((Locale & 0x3ff) == primary)
            return code;
    return "";
}

bool IsUtf8(std::string_view Text)
{
    for (std::size_t i = 0; i < Text.size();) {
        const auto c = static_cast<unsigned char>(Text[i]);
        const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > Text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(Text[i + k]) >> 6) != 2)
                return false;
        i += length;
    }
    return true;
}

std::string PoExport(const TLiveTranslator& Live, const std::string& FormFile, const std::string& File,
                     std::ostream& Err)
{
    const TPhrasemill& translator = Live.Translator();
    TPoCatalog catalog;
    catalog.Reference = Live.DisplayName();
    bool utf8 = true;
    for (const auto& [original, translation] : PairsOf(translator)) {
        // The empty msgid is the header's.
        if (original.empty()) {
            Err << "phrasemill: warning: the empty original has no place in a PO file; skipped\n";
            continue;
        }
        utf8 = utf8 && IsUtf8(original) && IsUtf8(translation);
        catalog.Entries.push_back({original, translation, false});
    }
    char revised[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    std::strftime(revised, sizeof revised, "%Y-%m-%d %H:%M+0000", ::gmtime_r(&now, &utc));
    // The fields msgfmt --check asks for; a translator's tool fills in
    // who translated.
    catalog.Header = {{"Project-Id-Version", rtl::ExtractFileName(FormFile)},
                      {"PO-Revision-Date", revised},
                      {"Last-Translator", ""},
                      {"Language-Team", ""},
                      {"MIME-Version", "1.0"},
                      {"Content-Type", std::string("text/plain; charset=") + (utf8 ? "UTF-8" : "CP1252")},
                      {"Content-Transfer-Encoding", "8bit"}};
    if (const std::string code = LanguageCode(translator.Locale()); !code.empty())
        catalog.Header.emplace_back("Language", code);
    catalog.Header.emplace_back("X-Phrasemill-Translator", Live.DisplayName());
    catalog.Header.emplace_back("X-Phrasemill-Locale", std::to_string(translator.Locale()));
    const std::string text = PoFileText(catalog);
    rtl::WriteFileAtomic(File, text);
    const TTableCount count = CountOf(translator);
    return "exported " + std::to_string(count.Originals) + " originals (" + std::to_string(count.Translated) +
           " translated, locale " + std::to_string(translator.Locale()) + ") of " + Live.DisplayName() + " to " + File;
}

std::string PoImport(const TLiveTranslator& Live, const std::string& File, std::ostream& Err)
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
    return std::to_string(translated) + " of " + std::to_string(translator.ResStrings()->Count()) +
           " originals translated from " + File;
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
        return ChangeTable(Line, Err, [&Err](const TLiveTranslator& Live, const std::string& File) {
            const TDictionaryScan scan = ScanDictionary(rtl::ReadWholeFile(File));
            Err << DescribeSkipped(File, scan.Skipped);
            TPhrasemill& translator = Live.Translator();
            translator.TranslateFrom(File);
            int translated = 0;
            for (const auto& [original, translation] : PairsOf(translator))
                translated += scan.Translated.contains(original) ? 1 : 0;
            return std::to_string(translated) + " of " + std::to_string(translator.ResStrings()->Count()) +
                   " originals translated from " + File;
        });
    case TCommand::Load:
        return ChangeTable(Line, Err, [&Err](const TLiveTranslator& Live, const std::string& File) {
            TPhrasemill& translator = Live.Translator();
            Err << DescribeSkipped(File, ScanPropertiesFile(rtl::ReadWholeFile(File),
                                                            Pml::PropertiesOwnerName(translator), translator.Locale()));
            translator.LoadFrom(File);
            const TTableCount count = CountOf(translator);
            return "loaded " + File + " into " + Live.DisplayName() + ": " + std::to_string(count.Originals) +
                   " originals, " + std::to_string(count.Translated) + " translated (locale " +
                   std::to_string(translator.Locale()) + ")";
        });
    case TCommand::Convert:
        return Convert(Line, Err);
    case TCommand::PoExport:
        return WriteTableOut(Line, Err, [&](const TLiveTranslator& Live, const std::string& File) {
            return PoExport(Live, Line.Operands[0], File, Err);
        });
    case TCommand::PoImport:
        return ChangeTable(Line, Err, [&Err](const TLiveTranslator& Live, const std::string& File) {
            return PoImport(Live, File, Err);
        });
    case TCommand::Edit:
        return Edit(Line);
    case TCommand::Help:
        break;
    }
    throw std::logic_error("RunCommand: help is no operation");
}

} // namespace phrasemill

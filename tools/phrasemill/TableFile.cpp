#include "TableFile.h"

#include "Commands.h"
#include "Identifiers.h"
#include "RunPo.h"
#include "TableReport.h"
#include "Writing.h"

#include <Pml/Dictionary.h>
#include <Pml/Literals.h>
#include <Pml/LoadReport.h>
#include <Pml/PropertiesFile.h>

#include <rtl/Files.h>
#include <rtl/FormFiles.h>
#include <rtl/SysUtils.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace phrasemill {

namespace {

// What libgettextpo calls the domain that stands under no domain line;
// collect keys that domain's lines in a properties file by it too.
constexpr const char* DefaultDomain = "messages";

std::string Listed(const std::vector<std::string>& Names)
{
    std::string list;
    for (const std::string& name : Names)
        list += (list.empty() ? "" : ", ") + name;
    return list;
}

// The part of FileName that --component names (Same compares the names),
// or its only part. What: "owner", "text domain"; Holds: what a part of the
// file holds, "lines", "messages".
std::string PickPart(const std::vector<std::string>& Parts, const std::optional<std::string>& Named,
                     const std::string& FileName, const std::string& What, const std::string& Holds,
                     bool (*Same)(std::string_view, std::string_view))
{
    if (Parts.empty())
        throw rtl::EConvertError(FileName + " holds no " + Holds);
    if (!Named) {
        if (Parts.size() > 1)
            throw rtl::EConvertError(FileName + " holds the " + Holds + " of " + std::to_string(Parts.size()) + " " +
                                     What + "s (" + Listed(Parts) + "): name one with --component");
        return Parts.front();
    }
    for (const std::string& part : Parts)
        if (Same(part, *Named))
            return part;
    const char* article = std::string_view("aeiou").find(What.front()) != std::string_view::npos ? " of an " : " of a ";
    throw rtl::EConvertError(FileName + " holds no " + Holds + article + What + " named " + *Named + " (it holds " +
                             Listed(Parts) + ")");
}

bool SameBytes(std::string_view A, std::string_view B)
{
    return A == B;
}

bool SameIdentifier(std::string_view A, std::string_view B)
{
    return SameText(A, B);
}

// --locale's locale number; Fallback without the option.
int LocaleOption(const TCommandLine& Line, int Fallback)
{
    if (Line.Locale.empty())
        return Fallback;
    const TLanguage language = LanguageOf(Line.Locale);
    if (language.Locale < 0)
        throw rtl::EConvertError("--locale " + Line.Locale +
                                 " names no locale this tool knows: give a language (de, fr_FR) or a locale "
                                 "number (1031)");
    return language.Locale;
}

[[noreturn]] void RefuseCompiledCatalog(const std::string& FileName)
{
    throw rtl::EConvertError(FileName + ": a compiled catalog cannot be edited; edit the PO file it was compiled from");
}

// One table file, read as a table, and how it goes back.
class TTableFile {
public:
    TTableFile(const TCommandLine& Line, TTableKind Kind, std::ostream& Err)
        : FFileName(Line.Operands[0]), FKind(Kind), FDisplayName(FFileName)
    {
        switch (Kind) {
        case TTableKind::Po:
            ReadPo(Line, Err);
            break;
        case TTableKind::Dictionary:
            if (Line.Component)
                throw rtl::EConvertError(FFileName + " is a dictionary, whose lines have no owner: --component names "
                                                     "the owner in a properties file or the text domain of a PO file");
            ReadDictionary(Line);
            break;
        case TTableKind::Properties:
            ReadProperties(Line, Err);
            break;
        case TTableKind::Mo:
            RefuseCompiledCatalog(FFileName);
        }
        FBefore = PairsOf(FTable);
    }

    Pml::TTable& Table() { return FTable; }
    const std::optional<std::string>& OwnerName() const { return FOwnerName; }
    const std::string& DisplayName() const { return FDisplayName; }
    const std::string& FileName() const { return FFileName; }

    // Writes the table back when it changed; false when it did not.
    bool WriteBack(std::ostream& Err)
    {
        const std::vector<std::pair<std::string, std::string>> after = PairsOf(FTable);
        if (after == FBefore)
            return false;
        switch (FKind) {
        case TTableKind::Po: {
            const std::string text = FPo->ChangedText(*FOwnerName, FBefore, after, Err);
            Writing(FFileName, [&] { rtl::WriteFileAtomic(FFileName, text); });
            break;
        }
        case TTableKind::Dictionary:
            // The entries' lines all come from the table, so that none read
            // before its edited line can stand in for it; notes stay.
            Writing(FFileName, [&] {
                std::string notes;
                for (std::string_view line : LinesOf(FText))
                    if (line.find('\t') == std::string_view::npos)
                        notes.append(line).append("\r\n");
                rtl::WriteFileAtomic(FFileName,
                                     Pml::ExportDictionaryText(notes, FTable.Originals(), FTable.Translations()));
            });
            break;
        case TTableKind::Properties:
            Writing(FFileName, [&] { Pml::SavePropertiesFile(FTable, *FOwnerName, FFileName); });
            break;
        case TTableKind::Mo:
            return false;
        }
        return true;
    }

private:
    void ReadPo(const TCommandLine& Line, std::ostream& Err)
    {
        FPo = std::make_unique<TPoTableFile>(FFileName);
        std::vector<std::string> domains = FPo->Domains();
        if (domains.empty())
            domains.push_back(DefaultDomain);
        const std::string domain = PickPart(domains, Line.Component, FFileName, "text domain", "messages", &SameBytes);
        FOwnerName = domain;
        if (domain != DefaultDomain)
            FDisplayName = domain + " in " + FFileName;
        const std::string language = FPo->Language(domain);
        FTable.SetLocale(LocaleOption(Line, language.empty() ? 0 : std::max(LanguageOf(language).Locale, 0)));
        int plurals = 0;
        const std::vector<std::pair<std::string, std::string>> messages = FPo->Singular(domain, plurals);
        {
            Pml::TTable::TBatch batch(FTable);
            for (const auto& [key, translation] : messages)
                FTable.SetTranslation(key, translation);
        }
        if (plurals > 0)
            Err << "phrasemill: " << FFileName << ": warning: " << plurals
                << (plurals == 1 ? " message with plural forms is not in the table, which holds one translation per "
                                   "original; it stays as it is\n"
                                 : " messages with plural forms are not in the table, which holds one translation "
                                   "per original; they stay as they are\n");
    }

    void ReadDictionary(const TCommandLine& Line)
    {
        FText = rtl::ReadWholeFile(FFileName);
        FTable.SetLocale(LocaleOption(Line, 0));
        Pml::TTable::TBatch batch(FTable);
        for (std::string_view line : LinesOf(FText))
            if (const std::size_t tab = line.find('\t'); tab != std::string_view::npos)
                FTable.SetTranslation(Pml::ReadString(line.substr(0, tab)), "");
        // The translations as an import takes them: a later line of an
        // original wins.
        Pml::ImportDictionaryText(FText, FTable, nullptr, FFileName);
    }

    void ReadProperties(const TCommandLine& Line, std::ostream& Err)
    {
        const std::vector<TPropertiesOwner> owners = PropertiesOwners(rtl::ReadWholeFile(FFileName));
        std::vector<std::string> names;
        for (const TPropertiesOwner& owner : owners)
            names.push_back(owner.Name);
        const std::string name = PickPart(names, Line.Component, FFileName, "owner", "lines", &SameIdentifier);
        FOwnerName = name;
        FDisplayName = name + " in " + FFileName;
        const std::vector<int>& locales =
            std::find_if(owners.begin(), owners.end(), [&](const TPropertiesOwner& Owner) {
                return Owner.Name == name;
            })->Locales;
        // A file that does not read says so before what it lacks: the
        // loader tells a fault of the owner's lines whatever the locale.
        const auto check = [&] {
            Pml::TTable probe;
            Pml::LoadPropertiesFile(probe, name, FFileName);
        };
        int locale = -1;
        if (!Line.Locale.empty() || locales.empty()) {
            // Without translations yet, the environment's language, as
            // collect takes it.
            locale = !Line.Locale.empty() ? LocaleOption(Line, -1) : LanguageOf("").Locale;
            if (locale < 0) {
                check();
                throw rtl::EConvertError(FFileName + " holds no translations of " + name +
                                         " yet: give --locale (de, fr_FR, 1031, ...)");
            }
        } else if (locales.size() > 1) {
            check();
            std::vector<std::string> numbers;
            for (const int number : locales)
                numbers.push_back(std::to_string(number));
            throw rtl::EConvertError(FFileName + " holds translations of " + name + " in " +
                                     std::to_string(locales.size()) + " locales (" + Listed(numbers) +
                                     "): name one with --locale");
        } else {
            locale = locales.front();
        }
        FTable.SetLocale(locale);
        Pml::TLoadReport report;
        Pml::LoadPropertiesFile(FTable, name, FFileName, &report);
        WarnOfSkipped(report, Err);
    }

    std::string FFileName;
    TTableKind FKind;
    std::string FDisplayName;
    std::optional<std::string> FOwnerName;
    Pml::TTable FTable;
    std::vector<std::pair<std::string, std::string>> FBefore;
    std::unique_ptr<TPoTableFile> FPo;
    std::string FText; // a dictionary's bytes as read
};

} // namespace

std::optional<TTableKind> EditedTableKind(const std::string& FileName)
{
    if (const std::optional<TTableKind> kind = TableKindOfName(FileName)) {
        if (*kind == TTableKind::Mo)
            RefuseCompiledCatalog(FileName);
        return kind;
    }
    // A form that does not read is told by the form's reader.
    if (!rtl::FileExists(FileName))
        return std::nullopt;
    const std::string text = rtl::ReadWholeFile(FileName);
    if (rtl::DetectFormFormat(text) == rtl::TFormFormat::Binary || !HasPropertiesLine(text))
        return std::nullopt;
    return TTableKind::Properties;
}

int ChangeTableFile(const TCommandLine& Line, TTableKind Kind, std::ostream& Err,
                    const std::function<TChangeOutcome(Pml::TTable& Table, const std::optional<std::string>& OwnerName,
                                                       const std::string& DisplayName)>& Change)
{
    TTableFile file(Line, Kind, Err);
    const TChangeOutcome outcome = Change(file.Table(), file.OwnerName(), file.DisplayName());
    const bool written = outcome.Apply && file.WriteBack(Err);
    if (!Line.Quiet)
        Err << "phrasemill: " << outcome.Report << "; " << file.FileName()
            << (written         ? " written"
                : outcome.Apply ? " unchanged"
                                : " not written")
            << "\n";
    return ExitSuccess;
}

} // namespace phrasemill

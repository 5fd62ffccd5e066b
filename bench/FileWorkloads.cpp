#include "FileWorkloads.h"

#include "UiStrings.h"

#include <Pml/Phrasemill.h>
#include <rtl/Component.h>
#include <rtl/Files.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <utility>

namespace PmlBench {

namespace {

using TEntries = std::vector<std::pair<std::string_view, std::string_view>>;

// Older translations in the dictionary differ from the table's, so the
// export has real replacements to make.
std::string OlderTranslation(std::string_view Translation)
{
    return std::string("(old) ").append(Translation);
}

// Ascending order makes each insert an append: filling a flat sorted table
// in random order would itself be quadratic and dwarf what is measured.
void FillSorted(Pml::TPhrasemill& Translator, TEntries Entries)
{
    std::sort(Entries.begin(), Entries.end());
    for (const auto& [original, translation] : Entries)
        Translator.SetTranslation(original, translation);
}

void SaveAs(const char* Owner, int Locale, const TEntries& Entries, const std::string& File)
{
    rtl::TComponent form(nullptr);
    form.SetName(Owner);
    auto* translator = new Pml::TPhrasemill(&form); // the form frees it
    translator->SetLocale(Locale);
    FillSorted(*translator, Entries);
    translator->SaveTo(File);
}

// A msgid or msgstr line's quoted text.
std::string PoQuoted(std::string_view Text)
{
    std::string quoted = "\"";
    for (const char c : Text) {
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            quoted += c;
        }
    }
    return quoted += '"';
}

// The header entry: without a charset the tools refuse UTF-8 texts.
std::string PoHeader()
{
    return "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
           "\"Content-Transfer-Encoding: 8bit\\n\"\n\n";
}

void AppendPoEntry(std::string& Catalog, std::string_view Original, std::string_view Translation)
{
    Catalog.append("msgid ")
        .append(PoQuoted(Original))
        .append("\nmsgstr ")
        .append(PoQuoted(Translation))
        .append("\n\n");
}

} // namespace

TFileStrings::TFileStrings(std::size_t MaxEntries) : FMaxEntries(MaxEntries)
{
    TUiStringGenerator generator;
    const std::size_t total = MaxEntries + MaxEntries / 2;
    FStrings.reserve(total);
    for (std::size_t i = 0; i < total; ++i)
        FStrings.push_back(generator.Next());
    FTranslations.reserve(MaxEntries);
    for (std::size_t i = 0; i < MaxEntries; ++i)
        FTranslations.push_back(PseudoTranslate(FStrings[i]));
}

TFileWorkload MakeFileWorkload(const TFileStrings& Strings, std::size_t Entries, const std::string& Directory)
{
    if (Entries > Strings.MaxEntries())
        throw std::invalid_argument("workload larger than the strings made");
    TFileWorkload workload;
    workload.Entries = Entries;

    // Properties file: another form's lines, then another locale of this
    // form, each N / 4 entries of two lines.
    TEntries quarter;
    for (std::size_t i = 0; i < Entries / 4; ++i)
        quarter.emplace_back(Strings.Original(i), Strings.Translation(i));
    const std::string scratch = Directory + "/workload-properties.txt";
    std::filesystem::remove(scratch);
    SaveAs(OtherOwner, TableLocale, quarter, scratch);
    SaveAs(TableOwner, OtherLocale, quarter, scratch);
    workload.Properties = rtl::ReadWholeFile(scratch);
    std::filesystem::remove(scratch);

    // Dictionary and the old catalog: every other table original with an
    // older translation, and as many strings the table does not know.
    std::vector<std::pair<std::string, std::string>> known;
    for (std::size_t i = 0; i < Entries / 2; ++i) {
        known.emplace_back(Strings.Original(2 * i), OlderTranslation(Strings.Translation(2 * i)));
        known.emplace_back(Strings.Stranger(i), PseudoTranslate(Strings.Stranger(i)));
    }
    std::vector<std::string> lines;
    lines.reserve(known.size());
    for (const auto& [original, translation] : known)
        lines.push_back(Pml::TPhrasemill::WriteString(original) + '\t' + Pml::TPhrasemill::WriteString(translation) +
                        "\r\n");
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines)
        workload.Dictionary += line;

    workload.OldCatalog = PoHeader();
    for (const auto& [original, translation] : known)
        AppendPoEntry(workload.OldCatalog, original, translation);
    workload.Template = PoHeader();
    workload.TranslatedCatalog = PoHeader();
    for (std::size_t i = 0; i < Entries; ++i) {
        AppendPoEntry(workload.Template, Strings.Original(i), "");
        AppendPoEntry(workload.TranslatedCatalog, Strings.Original(i), Strings.Translation(i));
    }
    return workload;
}

} // namespace PmlBench

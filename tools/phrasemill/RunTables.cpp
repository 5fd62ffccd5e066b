/*
 * Reads the tables that `phrasemill run` and `phrasemill collect` take and writes a domain's
 * compiled catalog. LanguageOf turns a --locale value or the environment into a language code, a
 * locale number and a plural rule. TableKindOf chooses the kind of table by the file name and,
 * failing that, by its lines. ReadRunTable then hands PO files to ReadPoDomains and reads
 * dictionaries and properties files here, each into one domain of empty name. CompiledCatalog
 * sorts and deduplicates one domain's keys and lays them out as a .mo image.
 */
#include "RunTables.h"

#include "RunPo.h"

#include <Pml/Literals.h>
#include <Pml/PropertiesFile.h>
#include <Pml/Table.h>

#include <rtl/Files.h>
#include <rtl/SysUtils.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

namespace phrasemill {

namespace {

// A row of Languages: the language as its code and as the low ten bits of a locale number, with
// its plural rule.
struct TLanguageRow {
    const char* Code;
    int Language; // the primary language of a Windows locale number
    const char* PluralForms;
};

constexpr const char* Germanic = "nplurals=2; plural=(n != 1);";
constexpr const char* Slavic = "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
                               "n%100>=20) ? 1 : 2);";
constexpr const char* NoPlural = "nplurals=1; plural=0;";

// The plural rules gettext's msginit gives these languages.
const TLanguageRow Languages[] = {
    {"zh", 0x04, NoPlural},
    {"cs", 0x05, "nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;"},
    {"da", 0x06, Germanic},
    {"de", 0x07, Germanic},
    {"el", 0x08, Germanic},
    {"en", 0x09, Germanic},
    {"es", 0x0a, Germanic},
    {"fi", 0x0b, Germanic},
    {"fr", 0x0c, "nplurals=2; plural=(n > 1);"},
    {"hu", 0x0e, Germanic},
    {"it", 0x10, Germanic},
    {"ja", 0x11, NoPlural},
    {"ko", 0x12, NoPlural},
    {"nl", 0x13, Germanic},
    {"nb", 0x14, Germanic},
    {"pl", 0x15, "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);"},
    {"pt", 0x16, Germanic},
    {"ru", 0x19, Slavic},
    {"hr", 0x1a, Slavic},
    {"sk", 0x1b, "nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;"},
    {"sv", 0x1d, Germanic},
    {"tr", 0x1f, Germanic},
    {"uk", 0x22, Slavic},
};

// Only Text is lowercased, so Ending must be given in lowercase: "x.PO" ends with ".po".
bool EndsWith(const std::string& Text, std::string_view Ending)
{
    return Text.size() >= Ending.size() &&
           std::equal(Ending.begin(), Ending.end(), Text.end() - static_cast<std::ptrdiff_t>(Ending.size()),
                      [](char A, char B) { return std::tolower(static_cast<unsigned char>(A)) == B; });
}

// The owner of a properties-file line, "#1Owner.Res0%7=...": empty for a
// line of another shape.
std::string_view OwnerOf(std::string_view Line)
{
    // For "#1Owner.Res0%7=x" the '%' comes before the '=' and ".Res" before the '%', so the owner
    // is "Owner". A line whose '=' comes before its '%' is not a properties line.
    if (!Line.starts_with("#1"))
        return {};
    const std::size_t percent = Line.find('%');
    const std::size_t equals = Line.find('=');
    if (percent == std::string_view::npos || equals == std::string_view::npos || equals < percent)
        return {};
    // The last ".Res" before the '%' ends the owner. One right after "#1" would leave an empty
    // owner, which is taken as no owner.
    const std::size_t res = Line.rfind(".Res", percent);
    return res == std::string_view::npos || res < 2 ? std::string_view() : Line.substr(2, res - 2);
}

// Splits at the first "\004" only: the context is what comes before it and the msgid is everything
// after, so "a\004b\004c" has context "a" and msgid "b\004c".
TRunMessage Singular(std::string Key, std::string Translation)
{
    TRunMessage message;
    const std::size_t separator = Key.find('\004');
    if (separator != std::string::npos) {
        message.HasContext = true;
        message.Context = Key.substr(0, separator);
        Key.erase(0, separator + 1);
    }
    message.Id = std::move(Key);
    message.Translations.push_back(std::move(Translation));
    return message;
}

// Each line is original, tab, translation. Lines with no tab, or with a tab as their first
// character, are skipped, and so are lines whose translation reads as empty.
std::vector<TRunDomain> ReadDictionary(const std::string& FileName, const TLanguage& Language)
{
    TRunDomain domain;
    domain.PluralForms = Language.PluralForms;
    const std::string text = rtl::ReadWholeFile(FileName);
    for (std::string_view line : LinesOf(text)) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos || tab == 0)
            continue;
        std::string translation = Pml::ReadString(line.substr(tab + 1));
        if (!translation.empty())
            domain.Messages.push_back(Singular(Pml::ReadString(line.substr(0, tab)), std::move(translation)));
    }
    return {domain};
}

std::vector<TRunDomain> ReadProperties(const std::string& FileName, const TLanguage& Language)
{
    // A locale of -1 is what LanguageOf leaves for a code missing from Languages.
    if (Language.Locale < 0)
        throw rtl::EConvertError(FileName + ": a properties file keeps its translations by locale, and '" +
                                 Language.Code + "' names none: give --locale (de, fr_FR, 1031, ...)");
    TRunDomain domain;
    domain.PluralForms = Language.PluralForms;
    const std::string text = rtl::ReadWholeFile(FileName);
    // The set drops owners met more than once and orders them by name, not by the file, so the
    // messages come owner by owner in that sorted order.
    std::set<std::string> owners;
    for (TPropertiesOwner& owner : PropertiesOwners(text))
        owners.insert(std::move(owner.Name));
    for (const std::string& owner : owners) {
        Pml::TTable table(Language.Locale);
        Pml::LoadPropertiesFile(table, owner, FileName);
        for (int i = 0; i < table.Count(); ++i)
            if (const std::string_view translation = table.TranslationAt(i); !translation.empty())
                domain.Messages.push_back(Singular(std::string(table.Original(i)), std::string(translation)));
    }
    return {domain};
}

// Little-endian. Bytes must already reach Offset + 4, since this writes through indexing and never
// grows the string.
void Put32(std::string& Bytes, std::size_t Offset, std::uint32_t Value)
{
    for (int i = 0; i < 4; ++i)
        Bytes[Offset + static_cast<std::size_t>(i)] = static_cast<char>(Value >> (8 * i));
}

} // namespace

TLanguage LanguageOf(const std::string& Locale)
{
    std::string name = Locale;
    if (name.empty()) {
        // Only for an empty Locale. LANGUAGE may hold a colon-separated list, so just its first
        // entry is kept.
        for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* value = std::getenv(variable);
            if (value != nullptr && *value != '\0') {
                name = value;
                break;
            }
        }
        name = name.substr(0, name.find(':'));
    }
    TLanguage language;
    language.PluralForms = Germanic;
    // An all-digit name is a locale number: its low ten bits (0x3ff) pick the row, so 1031 = 0x407
    // gives "de". A number missing from the table keeps its value but gets an empty code and the n
    // != 1 rule.
    if (!name.empty() && std::all_of(name.begin(), name.end(), [](char C) { return C >= '0' && C <= '9'; })) {
        language.Locale = std::atoi(name.c_str());
        for (const TLanguageRow& row : Languages)
            if ((language.Locale & 0x3ff) == row.Language) {
                language.Code = row.Code;
                language.PluralForms = row.PluralForms;
            }
        return language;
    }
    // "de_DE.UTF-8" is cut at the first '_', '.' or '@' to "de". The code is then matched exactly,
    // so "DE" finds no row.
    language.Code = name.substr(0, name.find_first_of("_.@"));
    for (const TLanguageRow& row : Languages)
        if (language.Code == row.Code) {
            // A locale made from a code always has sublanguage 1: "de" gives 1 << 10 | 0x07 =
            // 1031.
            language.Locale = 1 << 10 | row.Language;
            language.PluralForms = row.PluralForms;
        }
    return language;
}

std::vector<std::string_view> LinesOf(std::string_view Text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < Text.size()) {
        std::size_t end = Text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = Text.size();
        lines.push_back(Text.substr(start, end - start));
        // CR LF counts as one line end, a lone CR or LF as one each. When the end is the text's
        // end, the compare fails, start passes the size and the loop stops. So a final line end
        // adds no empty line, and empty text gives no lines.
        start = end + (Text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

std::optional<TTableKind> TableKindOfName(const std::string& FileName)
{
    if (EndsWith(FileName, ".po") || EndsWith(FileName, ".pot"))
        return TTableKind::Po;
    if (EndsWith(FileName, ".mo"))
        return TTableKind::Mo;
    if (EndsWith(FileName, ".dict") || EndsWith(FileName, ".dic"))
        return TTableKind::Dictionary;
    return std::nullopt;
}

bool HasPropertiesLine(const std::string& Text)
{
    for (std::string_view line : LinesOf(Text))
        if (!OwnerOf(line).empty())
            return true;
    return false;
}

TTableKind TableKindOf(const std::string& FileName, const std::string& Text)
{
    if (const std::optional<TTableKind> kind = TableKindOfName(FileName))
        return *kind;
    // An empty text counts as properties, so a new file with an unknown extension is created as
    // one.
    return Text.empty() || HasPropertiesLine(Text) ? TTableKind::Properties : TTableKind::Dictionary;
}

std::vector<TPropertiesOwner> PropertiesOwners(const std::string& Text)
{
    std::vector<TPropertiesOwner> owners;
    for (std::string_view line : LinesOf(Text)) {
        const std::string_view name = OwnerOf(line);
        if (name.empty())
            continue;
        auto owner = std::find_if(owners.begin(), owners.end(),
                                  [&](const TPropertiesOwner& Owner) { return Owner.Name == name; });
        if (owner == owners.end())
            owner = owners.insert(owners.end(), TPropertiesOwner{std::string(name), {}});
        // OwnerOf found both, the '=' after the '%'.
        const std::size_t percent = line.find('%');
        // Between the '%' and the '='. Values that are not a whole integer, the value -1 and
        // locales already listed for this owner are not added.
        const std::string_view locale = line.substr(percent + 1, line.find('=') - percent - 1);
        int value = 0;
        const auto [end, error] = std::from_chars(locale.data(), locale.data() + locale.size(), value);
        if (error == std::errc() && end == locale.data() + locale.size() && value != -1 &&
            std::find(owner->Locales.begin(), owner->Locales.end(), value) == owner->Locales.end())
            owner->Locales.push_back(value);
    }
    return owners;
}

std::vector<TRunDomain> ReadRunTable(const std::string& FileName, const TLanguage& Language)
{
    // The whole file is read even for a PO file, which ReadPoDomains then reads again through the
    // library.
    const std::string head = rtl::ReadWholeFile(FileName);
    switch (TableKindOf(FileName, head)) {
    case TTableKind::Po:
        return ReadPoDomains(FileName, Language.PluralForms);
    case TTableKind::Dictionary:
        return ReadDictionary(FileName, Language);
    case TTableKind::Properties:
        return ReadProperties(FileName, Language);
    case TTableKind::Mo:
        break;
    }
    throw rtl::EConvertError(FileName + ": a compiled catalog is passed on as it is, not read");
}

std::string CompiledCatalog(const TRunDomain& Domain)
{
    // Keys as gettext stores them: msgctxt "\004" msgid, then "\0"
    // msgid_plural for a plural entry; translations' forms "\0"-separated.
    std::vector<std::pair<std::string, std::string>> entries;
    // The header has the empty key, so after sorting it comes first. A message whose Key() is
    // empty and has no plural sorts equal to it, comes later in the table and therefore replaces
    // it.
    entries.emplace_back("", "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: " + Domain.PluralForms + "\n");
    for (const TRunMessage& message : Domain.Messages) {
        std::string key = message.Key();
        if (message.HasPlural)
            key += std::string(1, '\0') + message.IdPlural;
        std::string value;
        for (std::size_t form = 0; form < message.Translations.size(); ++form)
            value += (form == 0 ? std::string() : std::string(1, '\0')) + message.Translations[form];
        entries.emplace_back(std::move(key), std::move(value));
    }
    // Sorted as msgfmt sorts them; of equal keys the last one of the table.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    std::vector<std::pair<std::string, std::string>> unique;
    for (auto& entry : entries) {
        if (!unique.empty() && unique.back().first == entry.first)
            unique.back() = std::move(entry);
        else
            unique.push_back(std::move(entry));
    }

    // The 28-byte header is followed by the two tables of count entries of 8 bytes each (length,
    // offset). With count 2, originals start at 28, translations at 44 and the strings at 60.
    const std::size_t count = unique.size();
    const std::size_t originals = 28;
    const std::size_t translations = originals + 8 * count;
    std::string bytes(translations + 8 * count, '\0');
    Put32(bytes, 0, 0x950412de);
    Put32(bytes, 4, 0);
    Put32(bytes, 8, static_cast<std::uint32_t>(count));
    Put32(bytes, 12, static_cast<std::uint32_t>(originals));
    Put32(bytes, 16, static_cast<std::uint32_t>(translations));
    Put32(bytes, 20, 0); // no hash table: readers search the sorted keys
    // The hash table offset is the end of the two tables, where the strings begin, since its size
    // is 0.
    Put32(bytes, 24, static_cast<std::uint32_t>(bytes.size()));
    // Each string is appended after a terminating NUL that its recorded length leaves out. The
    // offset is taken before appending, so originals come first and then translations, in sorted
    // order.
    auto add = [&](std::size_t Table, std::size_t I, const std::string& Text) {
        Put32(bytes, Table + 8 * I, static_cast<std::uint32_t>(Text.size()));
        Put32(bytes, Table + 8 * I + 4, static_cast<std::uint32_t>(bytes.size()));
        bytes += Text;
        bytes += '\0';
    };
    for (std::size_t i = 0; i < count; ++i)
        add(originals, i, unique[i].first);
    for (std::size_t i = 0; i < count; ++i)
        add(translations, i, unique[i].second);
    // Checked only after every string is appended, so an image whose offsets no longer fit in 32
    // bits is thrown away rather than returned.
    if (bytes.size() > 0xffffffffULL)
        throw rtl::EConvertError("the table is too large for a compiled catalog (4 GB)");
    return bytes;
}

} // namespace phrasemill

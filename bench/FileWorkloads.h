// The inputs of the file benchmarks: a translator's table of N realistic
// UI strings and the files it meets, each already holding N lines, written
// both for Phrasemill's operations and as gettext catalogs of the same
// entries.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace PmlBench {

// Distinct strings for every size up to MaxEntries. Originals of size N
// are the first N strings; the dictionary's strings the table does not
// know come after MaxEntries, so they differ from the originals of every
// size.
class TFileStrings {
public:
    explicit TFileStrings(std::size_t MaxEntries);

    std::size_t MaxEntries() const { return FMaxEntries; }
    const std::string& Original(std::size_t Index) const { return FStrings[Index]; }
    const std::string& Translation(std::size_t Index) const { return FTranslations[Index]; }
    // The Index-th string no table holds (Index < MaxEntries / 2).
    const std::string& Stranger(std::size_t Index) const { return FStrings[FMaxEntries + Index]; }

private:
    std::size_t FMaxEntries;
    std::vector<std::string> FStrings;
    std::vector<std::string> FTranslations;
};

// The bytes of the files of one size, made once and written back before
// every timed run so each run starts from the same file.
struct TFileWorkload {
    std::size_t Entries = 0;
    // N lines of others: the original and translation lines of N / 4
    // entries of another form, and N / 4 entries of the same form in
    // another locale (their originals are the table's first N / 4).
    std::string Properties;
    // N sorted lines: half of them the table's originals with older
    // translations, half strings the table does not know.
    std::string Dictionary;
    // The same entries for gettext: the old catalog (the dictionary's
    // lines), the template (the table's originals) and the table as a
    // translated catalog for msgfmt.
    std::string OldCatalog;
    std::string Template;
    std::string TranslatedCatalog;
};

// Names of the parties in the properties file.
inline constexpr const char* TableOwner = "Form1";
inline constexpr const char* OtherOwner = "Form2";
inline constexpr int TableLocale = 7;
inline constexpr int OtherLocale = 9;

// Builds the files of Entries entries in Directory (a scratch file is
// written there); Entries must not exceed Strings.MaxEntries().
TFileWorkload MakeFileWorkload(const TFileStrings& Strings, std::size_t Entries, const std::string& Directory);

} // namespace PmlBench

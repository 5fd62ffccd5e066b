// The preloaded library's tables: compiled catalogs mapped and merged into
// one index per text domain, newest first; bad files left out with a
// message; lookups from several threads at once.
#include "Catalogs.h"
#include "Hash.h"

#include <TempDir.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The catalogs live as long as the process, as gettext's do: Load hands out
// pointers that stay valid to its end, so nothing frees them. The leak
// checker of the sanitizer builds is told so; it looks for this function
// in the program's dynamic symbols.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    // Leak reports whose stack includes TCatalogs::Load are suppressed; each pattern takes a line
    // of its own.
    return "leak:pmlrun::TCatalogs::Load\n";
}

namespace {

using namespace std::string_literals;
using pmlrun::TCatalogs;
using pmlrun::TEntry;

using TEntries = std::vector<std::pair<std::string, std::string>>;

// Writes in host byte order; memcpy avoids an unaligned store, and Offset + 4 must lie within
// Bytes.
void Put32(std::string& Bytes, std::size_t Offset, std::uint32_t Value)
{
    std::memcpy(&Bytes[Offset], &Value, 4);
}

// A .mo file as msgfmt lays it out (without hash table), entries in the
// order given.
std::string MoBytes(const TEntries& Entries)
{
    // Layout: a 28-byte header, then count 8-byte (length, offset) slots for the originals, count
    // more for the translations, then the strings, each followed by a NUL. The header holds the
    // magic at 0, the count at 8, the table offsets at 12 (28) and 16 (28 + 8 * count); the
    // revision and the hash table words stay zero. With one entry, the first string starts at 28 +
    // 16 = 44.
    const std::size_t count = Entries.size();
    std::string bytes(28 + 16 * count, '\0');
    Put32(bytes, 0, 0x950412de);
    Put32(bytes, 8, static_cast<std::uint32_t>(count));
    Put32(bytes, 12, 28);
    Put32(bytes, 16, static_cast<std::uint32_t>(28 + 8 * count));
    for (int table = 0; table < 2; ++table)
        for (std::size_t i = 0; i < count; ++i) {
            const std::string& text = table == 0 ? Entries[i].first : Entries[i].second;
            // Slot table * count + i puts all originals first and all translations after them. The
            // offset is the size before the text is appended, which is exactly where the text
            // begins.
            Put32(bytes, 28 + 8 * (table * count + i), static_cast<std::uint32_t>(text.size()));
            Put32(bytes, 28 + 8 * (table * count + i) + 4, static_cast<std::uint32_t>(bytes.size()));
            bytes += text;
            bytes += '\0';
        }
    return bytes;
}

// Joins two texts with a NUL, the way a .mo file stores msgid with msgid_plural and the plural
// forms of a translation.
std::string Nul(const std::string& A, const std::string& B)
{
    return A + std::string(1, '\0') + B;
}

class RunTablesCatalogs : public testing::Test {
protected:
    // Writes into the fixture's temporary folder in binary mode and returns the full path. The
    // stream closes at the end of the statement, so Load sees every byte.
    std::string Write(const std::string& Name, const std::string& Bytes)
    {
        const std::string path = FDir.File(Name);
        std::ofstream(path, std::ios::binary) << Bytes;
        return path;
    }
    // ForDomain gives nullptr when no table serves the domain; the key's HashText value goes to
    // Find along with its bytes.
    static const TEntry* Find(const TCatalogs& Catalogs, const char* Domain, const std::string& Key)
    {
        const pmlrun::TIndex* index = Catalogs.ForDomain(Domain);
        return index == nullptr ? nullptr
                                : index->Find(Key.data(), Key.size(), pmlrun::HashText(Key.data(), Key.size()));
    }
    static std::string Single(const TCatalogs& Catalogs, const char* Domain, const std::string& Key)
    {
        const TEntry* entry = Find(Catalogs, Domain, Key);
        return entry == nullptr || entry->Single == nullptr ? "<none>" : entry->Single;
    }
    static std::string Plural(const TCatalogs& Catalogs, const char* Domain, const std::string& Key, unsigned long N)
    {
        const TEntry* entry = Find(Catalogs, Domain, Key);
        // PluralForm applies the rule of the catalog that holds the entry and returns nullptr when
        // the entry has no form for N.
        const char* form = entry == nullptr ? nullptr : pmlrun::PluralForm(*entry, N);
        return form == nullptr ? "<none>" : form;
    }

    pmltest::TTempDir FDir;
};

// The text a catalog gives as translation of the empty key, its header; only its Plural-Forms line
// matters here.
const char* const Russian = "Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
                            "(n%100<10 || n%100>=20) ? 1 : 2);\n";

TEST_F(RunTablesCatalogs, NewestTableFirstPerDomain)
{
    const std::string older = Write("older.mo", MoBytes({{"", "Content-Type: text/plain; charset=UTF-8\n"},
                                                         {"Cancel", "Abbrechen"},
                                                         {"Open", "Oeffnen"},
                                                         {Nul("file", "files"), Nul("Datei", "Dateien")}}));
    const std::string newer =
        Write("newer.mo", MoBytes({{"", Russian},
                                   {"Open", "Otkryt"},
                                   {"menu\004Open", "Otkryt (menu)"},
                                   {Nul("%d file", "%d files"), "%d fajl\0%d fajla\0%d fajlov"s}}));
    const std::string sedOnly = Write("sed.mo", MoBytes({{"Open", "Sed-Open"}, {"Quit", "Sed-Quit"}}));
    // Tables are separated by ':', and "sed=" limits a table to that domain. The lookups below
    // show the last table is the newest: older, then sed, then newer.
    const std::string spec = older + ":sed=" + sedOnly + ":" + newer;
    const TCatalogs* catalogs = TCatalogs::Load(spec.c_str());
    ASSERT_NE(catalogs, nullptr);
    // True because the spec limits a table to a domain.
    ASSERT_TRUE(catalogs->NamesDomains());

    struct TRow {
        const char* Domain;
        std::string Key;
        const char* Expected;
    };
    // nullptr as domain is still answered by tables for every domain. The empty key gives no
    // answer, although it holds the header.
    const TRow rows[] = {
        // Every domain: the newest table that holds the key answers.
        {"coreutils", "Open", "Otkryt"},
        {"coreutils", "Cancel", "Abbrechen"},
        {"coreutils", "menu\004Open", "Otkryt (menu)"},
        {"coreutils", "Quit", "<none>"},
        {nullptr, "Open", "Otkryt"},
        // sed: its own table stands between the two.
        {"sed", "Quit", "Sed-Quit"},
        {"sed", "Open", "Otkryt"},
        {"sed", "Cancel", "Abbrechen"},
        // A plural entry answers a singular lookup with its first form.
        {"sed", "%d file", "%d fajl"},
        {"sed", "", "<none>"},
    };
    for (const TRow& row : rows)
        EXPECT_EQ(Single(*catalogs, row.Domain, row.Key), row.Expected)
            << (row.Domain != nullptr ? row.Domain : "(none)") << ": " << row.Key;

    // Three forms by the newer catalog's rule; two by the older's.
    const std::pair<unsigned long, const char*> forms[] = {{1, "%d fajl"},    {2, "%d fajla"}, {5, "%d fajlov"},
                                                           {11, "%d fajlov"}, {21, "%d fajl"}, {22, "%d fajla"},
                                                           {25, "%d fajlov"}};
    // By the Russian rule, 21 gives form 0 (21 % 10 == 1 and 21 % 100 != 11), 22 gives form 1 (2
    // to 4, and 22 % 100 >= 20), and 11 gives form 2.
    for (const auto& [n, expected] : forms)
        EXPECT_EQ(Plural(*catalogs, "sed", "%d file", n), expected) << n;
    // Only the older table has "file"; its header has no Plural-Forms, so n != 1 chooses: n = 1
    // gives form 0, n = 3 gives form 1.
    EXPECT_EQ(Plural(*catalogs, "x", "file", 1), "Datei");
    EXPECT_EQ(Plural(*catalogs, "x", "file", 3), "Dateien");
    // No plural entry: the lookup is not answered.
    EXPECT_EQ(Plural(*catalogs, "x", "Open", 3), "<none>");
}

TEST_F(RunTablesCatalogs, DomainOnlyTablesLeaveOtherDomainsAlone)
{
    const std::string sed = Write("sed.mo", MoBytes({{"Open", "Sed-Open"}}));
    // A set holding only a table limited to one domain is not Empty, yet gives no index for other
    // domains or for nullptr.
    const TCatalogs* catalogs = TCatalogs::Load(("sed=" + sed).c_str());
    ASSERT_NE(catalogs, nullptr);
    EXPECT_FALSE(catalogs->Empty());
    EXPECT_EQ(catalogs->ForDomain("grep"), nullptr);
    EXPECT_EQ(catalogs->ForDomain(nullptr), nullptr);
    EXPECT_EQ(Single(*catalogs, "sed", "Open"), "Sed-Open");
    // An empty spec loads to an empty set, not to nullptr.
    EXPECT_TRUE(TCatalogs::Load("")->Empty());
}

TEST_F(RunTablesCatalogs, BadFilesAreToldAndLeftOut)
{
    const std::string good = MoBytes({{"Open", "Oeffnen"}});
    // Each damaged file starts from the same good one-entry catalog. Put32 at 28 + 4 moves
    // original string 0 to offset 100000, past the end of the file. The last byte replaces the
    // final NUL. 5 << 16 sets the upper half of the revision word.
    std::string badMagic = good;
    badMagic[0] = 'x';
    std::string outside = good;
    Put32(outside, 28 + 4, 100000);
    std::string unterminated = good;
    unterminated.back() = 'x';
    std::string revision = good;
    Put32(revision, 4, 5u << 16);
    std::string swapped = good; // the other byte order reads as well
    // 28 + 16 = 44 bytes are the header plus the two slots of the one entry. Each 4-byte word is
    // reversed and the strings are left alone, so the other byte order must read as well.
    for (std::size_t word = 0; word < 28 + 16; word += 4)
        std::swap(swapped[word], swapped[word + 3]), std::swap(swapped[word + 1], swapped[word + 2]);
    struct TRow {
        const char* Name;
        std::string Bytes;
        const char* Message; // empty: the file reads
    };
    const TRow rows[] = {
        {"short.mo", "tiny", "not a compiled catalog (too short)"},
        {"magic.mo", badMagic, "not a compiled catalog (no .mo magic number)"},
        {"outside.mo", outside, "string 0 lies outside the file or is not terminated"},
        {"unterminated.mo", unterminated, "string 0 lies outside the file or is not terminated"},
        {"revision.mo", revision, "a compiled catalog of an unknown major revision"},
        {"swapped.mo", swapped, ""},
    };
    for (const TRow& row : rows) {
        const std::string path = Write(row.Name, row.Bytes);
        testing::internal::CaptureStderr();
        const TCatalogs* catalogs = TCatalogs::Load(path.c_str());
        const std::string told = testing::internal::GetCapturedStderr();
        ASSERT_NE(catalogs, nullptr);
        // An empty Message means the file must read without a word on stderr.
        if (*row.Message == '\0') {
            EXPECT_EQ(told, "") << row.Name;
            EXPECT_EQ(Single(*catalogs, "x", "Open"), "Oeffnen") << row.Name;
        } else {
            // Every bad file is reported in the same form; Load still returns a set, which is
            // empty.
            EXPECT_EQ(told, "phrasemill: " + path + ": " + row.Message + "; the table is left out\n") << row.Name;
            EXPECT_TRUE(catalogs->Empty()) << row.Name;
        }
    }
    testing::internal::CaptureStderr();
    const std::string missing = FDir.File("missing.mo");
    // A missing first table is reported, and the later table still loads.
    const TCatalogs* catalogs = TCatalogs::Load((missing + ":" + Write("ok.mo", good)).c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "phrasemill: " + missing + ": cannot open: No such file or directory; the table is left out\n");
    EXPECT_EQ(Single(*catalogs, "x", "Open"), "Oeffnen");
    // A rule that does not read is told; plurals then take n != 1.
    testing::internal::CaptureStderr();
    // The rule "n %" stops early; the table is kept, and its plurals fall back to n != 1.
    catalogs = TCatalogs::Load(
        Write("rule.mo", MoBytes({{"", "Plural-Forms: nplurals=3; plural=n %;\n"}, {Nul("a", "b"), Nul("A", "B")}}))
            .c_str());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("its Plural-Forms do not read (the expression ends too "
                                                          "early); plurals take n != 1 with two forms"),
              std::string::npos);
    EXPECT_EQ(Plural(*catalogs, "x", "a", 1), "A");
    EXPECT_EQ(Plural(*catalogs, "x", "a", 7), "B");
}

// Lookups share the tables with no lock: ThreadSanitizer checks that
// nothing is written while they run.
TEST_F(RunTablesCatalogs, LookupsFromManyThreads)
{
    // Sorted by original as msgfmt writes them; the header's empty key sorts first.
    TEntries entries = {{"", Russian}};
    for (int i = 0; i < 1000; ++i)
        entries.emplace_back("key " + std::to_string(i), "value " + std::to_string(i));
    entries.emplace_back(Nul("%d file", "%d files"), "%d fajl\0%d fajla\0%d fajlov"s);
    std::sort(entries.begin(), entries.end());
    const TCatalogs* catalogs = TCatalogs::Load(Write("many.mo", MoBytes(entries)).c_str());
    std::vector<std::thread> threads;
    // Each thread writes only its own counter slot, so only the catalog lookups are shared.
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round)
                for (int i = 0; i < 1000; ++i) {
                    wrong[t] += Single(*catalogs, "x", "key " + std::to_string(i)) != "value " + std::to_string(i);
                    // The expected form is the Russian rule redone in C++, so any thread that
                    // picks a wrong form adds one.
                    wrong[t] += Plural(*catalogs, "x", "%d file", static_cast<unsigned long>(i)) !=
                                (i % 10 == 1 && i % 100 != 11                                    ? "%d fajl"
                                 : i % 10 >= 2 && i % 10 <= 4 && (i % 100 < 10 || i % 100 >= 20) ? "%d fajla"
                                                                                                 : "%d fajlov");
                }
        });
    for (std::thread& thread : threads)
        thread.join();
    // Four zeros: no thread saw a wrong answer in 20 rounds of 1000 keys.
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

} // namespace

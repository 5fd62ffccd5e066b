// A save by a translator whose originals differ from those stored for its
// owner: the other locales' lines follow their originals, and none is lost.
#include "FilesTestSupport.h"

#include <Pml/Phrasemill.h>
#include <Pml/PropertiesFile.h>
#include <Pml/SortList.h>

#include <rtl/Application.h>

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

using filestest::CrLf;
using filestest::DataFile;
using filestest::ReadBytes;
using filestest::Visible;
using filestest::WriteBytes;
using Pml::TPhrasemill;

namespace {

using TEntries = std::vector<std::pair<std::string, std::string>>;

// Form is the owner named Form1 for every translator. Dir is declared before Texts because Texts
// is initialised from Dir.File, and reordering these members would use Dir before it is built.
class OtherLocalesTest : public ::testing::Test {
protected:
    OtherLocalesTest() { Form.SetName("Form1"); }

    // The locale is set before Fill, so the entries belong to that locale.
    TPhrasemill* NewTranslator(int Locale, const TEntries& Entries = {})
    {
        auto* translator = new TPhrasemill(&Form);
        translator->SetLocale(Locale);
        filestest::Fill(*translator, Entries);
        return translator;
    }

    // A fresh translator of Locale reads the texts file, and its entries come back in the order of
    // its originals.
    TEntries Load(int Locale)
    {
        TPhrasemill* translator = NewTranslator(Locale);
        translator->LoadFrom(Texts);
        return filestest::EntriesOf(*translator);
    }

    filestest::TTempDir Dir;
    std::string Texts = Dir.File("texts.txt");
    rtl::TForm Form{nullptr};
};

// Cancel moves from entry 0 to 1 and takes its locale 9 line along; Close,
// which the saver dropped, stays as entry 3 for its locale 8 and 9 lines;
// Help goes, since its only other translation is empty; the unattached
// Res3 line moves out of Close's way, Res5 stays.
TEST_F(OtherLocalesTest, LinesFollowTheirOriginals)
{
    // The file starts from the data case's bytes, then a locale 7 translator with Apply, Cancel
    // and Open saves over it.
    WriteBytes(Texts, ReadBytes(DataFile("properties-other-locales-renumbered", "before.txt")));
    NewTranslator(7, {{"Apply", "Anwenden"}, {"Cancel", "Abbrechen"}, {"Open", "Oeffnen"}})->SaveTo(Texts);
    // ASSERT stops the test here, so the loads below never run on a file that differs from the
    // golden one.
    ASSERT_TRUE(
        filestest::MatchesGolden(DataFile("properties-other-locales-renumbered", "expected.txt"), ReadBytes(Texts)));
    EXPECT_EQ(Load(9), (TEntries{{"Apply", ""}, {"Cancel", "Annuler"}, {"Close", "Fermer"}, {"Open", ""}}));
    EXPECT_EQ(Load(8), (TEntries{{"Apply", ""}, {"Cancel", ""}, {"Close", "Chiudi"}, {"Open", ""}}));
    EXPECT_EQ(Load(7), (TEntries{{"Apply", "Anwenden"}, {"Cancel", "Abbrechen"}, {"Close", ""}, {"Open", "Oeffnen"}}));
}

// One case: a name for messages, the file's lines, the saver's entries for locale 7, and the exact
// lines expected after the save.
struct SaveRow {
    const char* name;
    std::vector<std::string> before;
    TEntries table;
    std::vector<std::string> expected;
};

TEST_F(OtherLocalesTest, SavesOfDifferingOriginals)
{
    // Within each key, the expected lines follow byte order, so %-1 comes before %09 and %09
    // before %7. In the first case, inserting B between A and C moves C from Res1 to Res2 together
    // with its %9 line.
    const SaveRow rows[] = {
        {"an inserted original shifts the numbers",
         {"#1Form1.Res0%-1='A'", "#1Form1.Res0%9='a'", "#1Form1.Res1%-1='C'", "#1Form1.Res1%9='c'"},
         {{"A", "1"}, {"B", "2"}, {"C", "3"}},
         {"#1Form1.Res0%-1='A'", "#1Form1.Res0%7='1'", "#1Form1.Res0%9='a'", "#1Form1.Res1%-1='B'",
          "#1Form1.Res1%7='2'", "#1Form1.Res2%-1='C'", "#1Form1.Res2%7='3'", "#1Form1.Res2%9='c'"}},
        {"an empty table keeps the originals another locale translated",
         {"#1Form1.Res0%-1='A'", "#1Form1.Res0%7='x'", "#1Form1.Res0%9='a'", "#1Form2.Res0%-1='B'"},
         {},
         {"#1Form1.Res0%-1='A'", "#1Form1.Res0%9='a'", "#1Form2.Res0%-1='B'"}},
        {"an original with only empty other translations goes with them",
         {"#1Form1.Res0%-1='A'", "#1Form1.Res0%7='x'", "#1Form1.Res0%9=''"},
         {},
         {}},
        {"originals stay after the table's own, in text order",
         {"#1Form1.Res0%-1='Z'", "#1Form1.Res0%9='z'", "#1Form1.Res1%-1='Y'", "#1Form1.Res1%9='y'"},
         {{"A", "1"}},
         {"#1Form1.Res0%-1='A'", "#1Form1.Res0%7='1'", "#1Form1.Res1%-1='Y'", "#1Form1.Res1%9='y'",
          "#1Form1.Res2%-1='Z'", "#1Form1.Res2%9='z'"}},
        {"a moved line keeps the rest of its text as it was",
         {"#1Form1.Res0%-1='B'", "#1Form1.Res0%09='b'"},
         {{"A", "1"}, {"B", "2"}},
         {"#1Form1.Res0%-1='A'", "#1Form1.Res0%7='1'", "#1Form1.Res1%-1='B'", "#1Form1.Res1%09='b'",
          "#1Form1.Res1%7='2'"}},
        {"unattached lines keep their key unless an entry takes it",
         {"#1Form1.Res0%9='in the way'", "#1Form1.Res1%9='taken too'", "#1Form1.Res2%9='skipped over'",
          "#1Form1.Res7%9='far away'"},
         {{"A", "1"}, {"B", "2"}},
         {"#1Form1.Res0%-1='A'", "#1Form1.Res0%7='1'", "#1Form1.Res1%-1='B'", "#1Form1.Res1%7='2'",
          "#1Form1.Res2%9='skipped over'", "#1Form1.Res3%9='in the way'", "#1Form1.Res4%9='taken too'",
          "#1Form1.Res7%9='far away'"}},
    };
    for (const SaveRow& row : rows) {
        // Each case rewrites the whole file with CR LF line ends, so no case sees the previous
        // one's output.
        WriteBytes(Texts, CrLf(row.before));
        NewTranslator(7, row.table)->SaveTo(Texts);
        EXPECT_EQ(ReadBytes(Texts), CrLf(row.expected)) << row.name << "\nwritten: " << Visible(ReadBytes(Texts));
    }
}

// Any sequence of saves by several locales: each locale loads back every
// non-empty translation of its last save, each at its own original.
TEST_F(OtherLocalesTest, NoTranslationIsLostOrMoved)
{
    // The pool includes the empty original, and entries are sometimes given empty translations.
    const std::vector<std::string> pool = {"", "Cancel", "Close", "Help", "Open", "It's", "a\tb", "#", "Save"};
    std::mt19937 random(5);
    const auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    // Each of 400 rounds makes one to six saves by locales 7 to 9. Each save is fed the previous
    // file text.
    for (int round = 0; round < 400; ++round) {
        std::string file;
        std::map<int, std::map<std::string, std::string>> lastSaved;
        std::string history;
        for (int saves = below(6) + 1; saves > 0; --saves) {
            const int locale = 7 + below(3);
            Pml::TSortList originals;
            rtl::TStringList translations;
            std::map<std::string, std::string>& table = lastSaved[locale];
            // Clearing first means only the last save of each locale is checked.
            table.clear();
            for (int entries = below(6); entries > 0; --entries)
                table[pool[static_cast<std::size_t>(below(static_cast<int>(pool.size())))]] =
                    below(3) == 0 ? std::string() : "t" + std::to_string(below(100));
            for (const auto& [original, translation] : table)
                originals.AddObject(original, rtl::IntToObject(translations.Add(translation)));
            file = Pml::SavePropertiesText(file, "Form1", locale, originals, translations, "p.txt");
            history += "saved " + std::to_string(locale) + ":";
            for (const auto& [original, translation] : table)
                history += " [" + Visible(original) + "=" + translation + "]";
            history += "\n";
        }
        // The check runs both ways. Every non-empty translation of the last save must load at its
        // original, and every non-empty loaded translation must be the one saved for that
        // original. The history of saves is printed on failure.
        for (const auto& [locale, saved] : lastSaved) {
            Pml::TSortList originals;
            rtl::TStringList translations;
            Pml::LoadPropertiesText(file, "Form1", locale, originals, translations, "p.txt");
            std::map<std::string, std::string> loaded;
            for (int i = 0; i < originals.Count(); ++i)
                loaded[originals.Strings(i)] =
                    translations.Strings(static_cast<int>(rtl::ObjectToInt(originals.ObjectAt(i))));
            for (const auto& [original, translation] : saved) {
                if (!translation.empty()) {
                    ASSERT_EQ(loaded[original], translation)
                        << "lost, locale " << locale << ", original " << Visible(original) << "\n"
                        << history << Visible(file);
                }
            }
            for (const auto& [original, translation] : loaded) {
                if (!translation.empty()) {
                    // An original missing from the last save compares against an empty string, so
                    // any non-empty text loaded for it counts as moved.
                    ASSERT_EQ(saved.count(original) ? saved.at(original) : "", translation)
                        << "moved, locale " << locale << "\n"
                        << history << Visible(file);
                }
            }
        }
    }
}

} // namespace

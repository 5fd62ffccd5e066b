// The fast file operations against the step-by-step reference, on random
// small inputs: sorted and unsorted files, repeated lines, other owners and
// locales, hand-made keys and locale texts, bad lines and every line end.
#include "FilesTestSupport.h"
#include "ReferenceAlgorithms.h"

#include <Pml/Dictionary.h>
#include <Pml/Literals.h>
#include <Pml/PropertiesFile.h>
#include <Pml/SortList.h>

#include <rtl/SysUtils.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

using filestest::TableOf;
using filestest::Visible;

namespace {

using namespace std::string_literals;

// Random inputs for the differential tests. Every draw comes from one seeded mt19937, so a test's
// inputs depend only on its seed and on the order of calls. A failing round is therefore
// reproducible, but adding or moving a draw changes every later input.
class TGenerator {
public:
    explicit TGenerator(unsigned Seed) : FRandom(Seed) {}

    // Uniform over 0 to N-1. N must be at least 1, because Below(0) would ask for the empty range
    // 0 to -1.
    int Below(int N) { return std::uniform_int_distribution<int>(0, N - 1)(FRandom); }
    // For example, Chance(60) is true when Below(100) gives 0 to 59.
    bool Chance(int Percent) { return Below(100) < Percent; }
    template <typename T>
    const T& Pick(const std::vector<T>& Items)
    {
        // Items must not be empty. Callers that pass a temporary vector copy the result in the
        // same statement, before the temporary is destroyed.
        return Items[static_cast<std::size_t>(Below(static_cast<int>(Items.size())))];
    }

    // Texts that collide often, with the bytes the encodings treat specially.
    std::string Text()
    {
        // The s suffix keeps the NUL in "x\x00y", three bytes, which would otherwise end at x.
        // About 60 percent of texts come from this pool, so repeats are common and FillTable's
        // found branch is exercised.
        static const std::vector<std::string> pool = {"",         "Cancel",           "Close",    "Help", "Open",
                                                      "It's",     "Line 1\r\nLine 2", "a\tb",     "#",    "C:\\new",
                                                      "\x80\xff", "x\x00y"s,          "Cancel\t", "Can",  "can"};
        if (Chance(60))
            return Pick(pool);
        // Twelve bytes with the s suffix keeping the NUL. Random texts are 0 to 5 of them, so an
        // empty text is possible.
        static const std::string alphabet = "ab'#\\\t\r\n\x01\x00 Z"s;
        std::string text(static_cast<std::size_t>(Below(6)), ' ');
        for (char& c : text)
            c = alphabet[static_cast<std::size_t>(Below(static_cast<int>(alphabet.size())))];
        return text;
    }

    std::string Literal()
    {
        // About 4 percent of literals are hand-made. Some are rejected by decoding, such as "#"
        // and "#q" (a number sign without a digit), and some are accepted unquoted, such as "abc".
        if (Chance(4))
            return Pick(std::vector<std::string>{"#q", "abc", "'open", "", "#", "'a'#"});
        std::string literal = Text();
        Pml::ConvertToLiterals(literal);
        return literal;
    }

    // About 20 percent of lines are malformed or edge lines. The rest have the form "#1", owner,
    // ".", key, "%", locale, "=" and a literal. For example, Form1, Res3, -1 and "Open" give
    // #1Form1.Res3%-1='Open'. Form1 is three of the five owners, and Form10 shares its prefix.
    std::string PropertiesLine()
    {
        if (Chance(20))
            return Pick(std::vector<std::string>{"", "note", "#1Form1", "#1Form1x.Res0%-1='a'", "=x",
                                                 "#2Form1.Res0%-1='a'", "#1Form2.Res0%abc='x'", "#1Form1.",
                                                 "Form1.Res0%-1='a'"});
        const std::string owner = Pick(std::vector<std::string>{"Form1", "Form1", "Form1", "Form2", "Form10"});
        // Most keys are Res0 to Res13, and the rest are odd keys such as a leading zero, no
        // number, no key or a trailing letter.
        std::string key = Chance(85) ? "Res" + std::to_string(Below(14))
                                     : Pick(std::vector<std::string>{"Res07", "Res", "Foo", "", "Res3x"});
        if (Chance(2))
            return "#1" + owner + "." + key + "%7"; // no "=": the locale text is empty
        // About 2 percent of locales are "x", which is not a number. The list weights -1 and 7 and
        // adds forms such as -10, 07, +9 and 0.
        const std::string locale =
            Chance(2) ? "x"
                      : Pick(std::vector<std::string>{"-1", "-1", "-1", "7", "7", "9", "8", "-10", "07", "+9", "0"});
        return "#1" + owner + "." + key + "%" + locale + "=" + Literal();
    }

    // Joins lines with CR LF, LF or CR, the last one with or without.
    std::string Join(const std::vector<std::string>& Lines)
    {
        // Styles 0, 1 and 2 use CR LF, LF or CR for every line, and style 3 draws the end per
        // line. For example, {"a", "b"} in style 1 gives "a\nb\n", or "a\nb" when the last end is
        // dropped. No lines give "".
        const int style = Below(4);
        std::string text;
        for (std::size_t i = 0; i < Lines.size(); ++i) {
            text += Lines[i];
            if (i + 1 == Lines.size() && Chance(20))
                break;
            const int end = style < 3 ? style : Below(3);
            text += end == 0 ? "\r\n" : end == 1 ? "\n" : "\r";
        }
        return text;
    }

    // Builds a sorted originals list whose objects are slot indices into Translations. A new
    // original is inserted where SortFind leaves index, with a new slot appended. A repeated
    // original overwrites its slot with Put, so originals stay unique and each slot belongs to one
    // original. For example, Open, Close, Open gives Close->1 and Open->0, with slot 0 rewritten.
    void FillTable(Pml::TSortList& Originals, rtl::TStringList& Translations, int MaxEntries)
    {
        // From 0 to MaxEntries draws. Repeats collapse, so the table may hold fewer entries.
        const int entries = Below(MaxEntries + 1);
        for (int i = 0; i < entries; ++i) {
            const std::string original = Text();
            int index = -1;
            if (Originals.SortFind(original, index)) {
                Translations.Put(static_cast<int>(rtl::ObjectToInt(Originals.ObjectAt(index))), Text());
            } else {
                const int k = Translations.Add(Text());
                Originals.InsertObject(index, original, rtl::IntToObject(k));
            }
        }
    }

    // A properties file: written by earlier saves, or random lines sorted or
    // in any order.
    std::string PropertiesFile()
    {
        std::vector<std::string> lines;
        // Modes 0 to 3 (40 percent) build the file from earlier saves, modes 4 to 6 use sorted
        // random lines, and modes 7 to 9 use random lines in drawn order.
        const int mode = Below(10);
        if (mode < 4) {
            std::string text;
            // From one to three saves, each fed the previous save's text, so later saves meet
            // lines written by earlier ones for other locales and owners.
            for (int save = Below(3) + 1; save > 0; --save) {
                Pml::TSortList originals;
                rtl::TStringList translations;
                FillTable(originals, translations, 8);
                const int locale = Pick(std::vector<int>{7, 9, 8, -1});
                const std::string owner = Pick(std::vector<std::string>{"Form1", "Form1", "Form2"});
                try {
                    // Text is assigned only when the save succeeds, so a save that throws
                    // EConvertError leaves the previous save's output.
                    text = Pml::SavePropertiesText(text, owner, locale, originals, translations, "p.txt");
                } catch (const rtl::EConvertError&) {
                }
            }
            Pml::TSortList list;
            // The saved text is split into lines here, and Join re-ends them in a random style.
            list.SetText(text);
            for (int i = 0; i < list.Count(); ++i)
                lines.push_back(list.Strings(i));
            for (int extra = Below(3); extra > 0; --extra)
                lines.insert(lines.begin() + Below(static_cast<int>(lines.size()) + 1), PropertiesLine());
            if (Chance(50))
                std::sort(lines.begin(), lines.end());
        } else {
            for (int count = Below(14); count > 0; --count)
                lines.push_back(PropertiesLine());
            if (mode < 7)
                std::sort(lines.begin(), lines.end());
            // The empty check is needed because Below(0) is not a valid draw. The appended copy
            // gives the file a duplicated line.
            if (Chance(30) && !lines.empty())
                lines.push_back(lines[static_cast<std::size_t>(Below(static_cast<int>(lines.size())))]);
        }
        return Join(lines);
    }

    std::string DictionaryLine()
    {
        // Kinds 0 to 11 give two escaped fields with a tab, 12 and 13 a field and a trailing tab,
        // 14 and 15 one field, 16 an empty line, and 17 three fields. Kinds 18 and 19 give raw
        // bytes that WriteString would not produce.
        const int kind = Below(20);
        if (kind < 12)
            return Pml::WriteString(Text()) + "\t" + Pml::WriteString(Text());
        if (kind < 14)
            return Pml::WriteString(Text()) + "\t";
        if (kind < 16)
            return Pml::WriteString(Text());
        if (kind < 17)
            return "";
        if (kind < 18)
            return Pml::WriteString(Text()) + "\t" + Pml::WriteString(Text()) + "\t" + Pml::WriteString(Text());
        // Seven bytes, including a backslash, n, a tab and a NUL, so raw lines can hold escape
        // pairs and extra separators.
        static const std::string alphabet = "a\\\tn\x00 Z"s;
        std::string line(static_cast<std::size_t>(Below(6)), ' ');
        for (char& c : line)
            c = alphabet[static_cast<std::size_t>(Below(static_cast<int>(alphabet.size())))];
        return line;
    }

    std::string DictionaryFile()
    {
        std::vector<std::string> lines;
        // From 0 to 11 lines. About 15 percent repeat an earlier line, which the emptiness check
        // keeps off the first line.
        for (int count = Below(12); count > 0; --count)
            lines.push_back(Chance(15) && !lines.empty()
                                ? lines[static_cast<std::size_t>(Below(static_cast<int>(lines.size())))]
                                : DictionaryLine());
        if (Chance(40))
            std::sort(lines.begin(), lines.end());
        return Join(lines);
    }

private:
    std::mt19937 FRandom;
};

// The result of one run: the text written or the error raised.
struct Outcome {
    std::string text;
    std::string error;
    bool operator==(const Outcome&) const = default;
};

// The error is the name typeid gives for the caught exception, followed by its message. Exceptions
// not derived from rtl::Exception propagate and fail the test.
Outcome Attempt(const std::function<std::string()>& Operation)
{
    try {
        return {Operation(), {}};
    } catch (const rtl::Exception& error) {
        return {{}, std::string(typeid(error).name()) + ": " + error.Message()};
    }
}

// With fixed seeds 1 to 4, each run checks the same 3000 inputs per test.
constexpr int Rounds = 3000;

// The saver is always Form1, while the generated files also carry Form2 and Form10 lines. The
// locales include -10, 0 and 70 besides those used in generated files.
TEST(DifferentialTest, SaveToWritesWhatTheStepByStepSaveWrites)
{
    TGenerator random(1);
    for (int round = 0; round < Rounds; ++round) {
        const std::string file = random.PropertiesFile();
        Pml::TSortList originals;
        rtl::TStringList translations;
        random.FillTable(originals, translations, 8);
        const int locale = random.Pick(std::vector<int>{7, 9, 8, -1, -10, 0, 70});
        const Outcome fast =
            Attempt([&] { return Pml::SavePropertiesText(file, "Form1", locale, originals, translations, "p.txt"); });
        const Outcome reference =
            Attempt([&] { return reference::SaveTo(file, "Form1", locale, originals, translations, "p.txt"); });
        ASSERT_EQ(fast, reference) << "round " << round << ", locale " << locale << "\nfile: " << Visible(file)
                                   << "\ntable: " << TableOf(originals, translations)
                                   << "\nfast: " << Visible(fast.text) << fast.error
                                   << "\nreference: " << Visible(reference.text) << reference.error;
    }
}

TEST(DifferentialTest, LoadFromBuildsWhatTheStepByStepLoadBuilds)
{
    TGenerator random(2);
    for (int round = 0; round < Rounds; ++round) {
        const std::string file = random.PropertiesFile();
        Pml::TSortList fastOriginals;
        rtl::TStringList fastTranslations;
        random.FillTable(fastOriginals, fastTranslations, 6);
        // The reversal happens before the reference pair is assigned from the fast pair, so both
        // loads start from the same order.
        if (random.Chance(10)) {
            // A table whose originals are out of order (handed over through
            // SetResStrings): the load must behave as the inserts did.
            std::vector<std::pair<std::string, rtl::TObject*>> items;
            for (int i = 0; i < fastOriginals.Count(); ++i)
                items.emplace_back(fastOriginals.Strings(i), fastOriginals.ObjectAt(i));
            std::reverse(items.begin(), items.end());
            fastOriginals.Clear();
            for (const auto& [original, slot] : items)
                fastOriginals.AddObject(original, slot);
        }
        Pml::TSortList originals;
        rtl::TStringList translations;
        originals.Assign(fastOriginals);
        translations.Assign(fastTranslations);
        const int locale = random.Pick(std::vector<int>{7, 9, 8, -1, -10, 0});

        const Outcome fast = Attempt([&] {
            Pml::LoadPropertiesText(file, "Form1", locale, fastOriginals, fastTranslations, "p.txt");
            return std::string();
        });
        const Outcome reference = Attempt([&] {
            reference::LoadFrom(file, "Form1", locale, originals, translations, "p.txt");
            return std::string();
        });
        // The tables are compared even when both loads failed, so any change made before an error
        // must match too.
        ASSERT_EQ(fast, reference) << "round " << round << "\nfile: " << Visible(file);
        ASSERT_EQ(TableOf(fastOriginals, fastTranslations), TableOf(originals, translations))
            << "round " << round << ", locale " << locale << "\nfile: " << Visible(file);
    }
}

TEST(DifferentialTest, TranslateToWritesWhatTheStepByStepExportWrites)
{
    TGenerator random(3);
    for (int round = 0; round < Rounds; ++round) {
        const std::string file = random.DictionaryFile();
        Pml::TSortList originals;
        rtl::TStringList translations;
        random.FillTable(originals, translations, 8);
        // The appended original repeats one already present, is out of order, and gets a fresh
        // slot.
        if (random.Chance(10) && originals.Count() > 0) {
            // A repeated original, as SetResStrings can leave it.
            const int k = translations.Add(random.Text());
            originals.AddObject(originals.Strings(random.Below(originals.Count())), rtl::IntToObject(k));
        }
        // No Attempt wrapper is used here, so an exception from either side fails the test.
        const std::string fast = Pml::ExportDictionaryText(file, originals, translations);
        const std::string expected = reference::TranslateTo(file, originals, translations);
        ASSERT_EQ(fast, expected) << "round " << round << "\nfile: " << Visible(file)
                                  << "\ntable: " << TableOf(originals, translations);
    }
}

TEST(DifferentialTest, TranslateFromReadsWhatTheByteByByteImportReads)
{
    TGenerator random(4);
    // Keeps the string-load interception armed, so that the translators of
    // each round do not patch and restore the import slots again.
    const Pml::TPhrasemill armed(nullptr);
    for (int round = 0; round < Rounds; ++round) {
        const std::string file = random.DictionaryFile();
        Pml::TPhrasemill fast(nullptr);
        Pml::TPhrasemill slow(nullptr);
        // Both translators get the same SetTranslation calls in the same order, repeats included,
        // so they start equal. The fast import works on the table, the reference on the
        // translator.
        for (int entries = random.Below(8); entries > 0; --entries) {
            const std::string original = random.Text();
            const std::string translation = random.Text();
            fast.SetTranslation(original, translation);
            slow.SetTranslation(original, translation);
        }
        Pml::ImportDictionaryText(file, fast.Table());
        reference::TranslateFrom(file, slow);
        ASSERT_EQ(TableOf(fast), TableOf(slow)) << "round " << round << "\nfile: " << Visible(file);
    }
}

} // namespace

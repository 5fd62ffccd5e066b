/*
 * Checks how TPhrasemill keeps its table of originals in a form. Each original is paired with an
 * index into Translations and written as the ResStrings list or, when FileName is set, kept in a
 * separate file and read back from it. Tests build translators in code or as form text through
 * TranslatorForm, read them with ReadText and compare what Table returns with what they expect.
 * Reading checks each index against Translations, at the index's line or once the whole form is
 * read, and sorts originals by their bytes. Some tests write files into temporary directories or
 * beside the program, and one changes the current directory for a while.
 */
#include "StreamTestSupport.h"
#include "TestComponents.h"

#include <Pml/Phrasemill.h>

#include <rtl/Filer.h>
#include <rtl/SysUtils.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using streamtest::SameBytes;
using streamtest::TTestForm;

const std::string DataDir = STREAM_TEST_DATA_DIR;

// The source name form.txt is the prefix of the read errors expected below; the root the reader
// builds is handed to the caller.
std::unique_ptr<rtl::TComponent> ReadText(const std::string& Text)
{
    rtl::TMemoryStream stream(Text);
    return std::unique_ptr<rtl::TComponent>(rtl::TReader(stream, "form.txt").ReadRootComponent());
}

Pml::TPhrasemill* Translator(rtl::TComponent* Form)
{
    // Null when the form holds no Phrasemill1 or it is of another class.
    return dynamic_cast<Pml::TPhrasemill*>(Form->FindComponent("Phrasemill1"));
}

// (original, index into Translations) in table order.
using TTable = std::vector<std::pair<std::string, int>>;

TTable Table(const Pml::TPhrasemill& Translator)
{
    TTable table;
    // Each object slot holds the index as an integer, turned back by ObjectToInt; rows keep the
    // order ResStrings has.
    for (int i = 0; i < Translator.ResStrings()->Count(); ++i)
        table.emplace_back(Translator.ResStrings()->Strings(i),
                           static_cast<int>(rtl::ObjectToInt(Translator.ResStrings()->Objects(i))));
    return table;
}

TEST(PhrasemillStreaming, TheTableInTheFormIsTheClassicText)
{
    // Originals Cancel and Can't save point at the translations 0 and 1.
    Pml::TPhrasemill translator(nullptr);
    translator.SetName("Phrasemill1");
    translator.SetLocale(7);
    translator.SetTranslation("Cancel", "Abbrechen");
    translator.SetTranslation("Can't save", "Kann nicht speichern");
    // The golden text lists Can't save before Cancel: both start with Can, and the quote (0x27)
    // sorts below c (0x63), though Cancel was set first and keeps index 0.
    const std::string golden = streamtest::ReadBytes(DataDir + "/resstrings/form.txt");
    EXPECT_TRUE(SameBytes(golden, streamtest::WriteForm(&translator, rtl::TFormFormat::Text)));
    EXPECT_NE(golden.find("  ResStrings = (\r\n"
                          "    'Can''t save'\r\n"
                          "    1\r\n"
                          "    'Cancel'\r\n"
                          "    0)\r\n"),
              std::string::npos);

    const auto read = ReadText(golden);
    auto* readTranslator = dynamic_cast<Pml::TPhrasemill*>(read.get());
    ASSERT_NE(readTranslator, nullptr);
    EXPECT_EQ(Table(*readTranslator), (TTable{{"Can't save", 1}, {"Cancel", 0}}));
    EXPECT_EQ(readTranslator->TranslationOf("Cancel"), "Abbrechen");
    EXPECT_EQ(readTranslator->TranslationOf("Can't save"), "Kann nicht speichern");
}

TEST(PhrasemillStreaming, PublishedPropertiesAreStoredAsTheClassDescribes)
{
    using TNames = std::vector<std::string>;
    const struct {
        const char* Change;
        std::function<void(Pml::TPhrasemill&)> Apply;
        TNames Expected;
    } cases[] = {
        // Locale has no default; ResStrings is written on every save.
        {"nothing", [](Pml::TPhrasemill&) {}, {"Locale", "ResStrings"}},
        {"About", [](Pml::TPhrasemill& T) { T.SetAbout("(About...)"); }, {"Locale", "ResStrings"}},
        {"Translate False", [](Pml::TPhrasemill& T) { T.SetTranslate(false); }, {"Locale", "Translate", "ResStrings"}},
        {"a translation",
         [](Pml::TPhrasemill& T) { T.SetTranslation("a", "b"); },
         {"Locale", "Translations.Strings", "ResStrings"}},
        {"events",
         [](Pml::TPhrasemill& T) {
             // Only the handler names are set, with nothing bound; the names alone make the events
             // stored.
             T.OnTranslate.Name = "A";
             T.OnTranslated.Name = "B";
         },
         {"Locale", "OnTranslate", "OnTranslated", "ResStrings"}},
        {"design position",
         [](Pml::TPhrasemill& T) { T.SetDesignInfo(0x00100008); },
         {"Locale", "Left", "Top", "ResStrings"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Change);
        TTestForm form(nullptr);
        // Created with the form as its owner and not deleted here.
        auto* translator = new Pml::TPhrasemill(&form);
        row.Apply(*translator);
        rtl::TFormObject node;
        // Writes into a tree node rather than a stream, so the stored property names can be read
        // straight from it.
        rtl::TWriter(node).WriteComponentProperties(translator);
        TNames names;
        for (const rtl::TFormProperty& property : node.Properties)
            names.push_back(property.Name);
        EXPECT_EQ(names, row.Expected);
    }
}

// Form1 holding Phrasemill1 (Locale 7) with FileName and the table Cancel
// -> Abbrechen.
std::unique_ptr<TTestForm> FormWithFile(const std::string& FileName, const std::string& Translation = "Abbrechen")
{
    auto form = std::make_unique<TTestForm>(nullptr);
    form->SetName("Form1");
    auto* translator = new Pml::TPhrasemill(form.get());
    translator->SetName("Phrasemill1");
    translator->SetLocale(7);
    translator->SetFileName(FileName);
    translator->SetTranslation("Cancel", Translation);
    return form;
}

TEST(PhrasemillStreaming, WithAFileNameTheTableGoesToTheFileAndComesBackFromIt)
{
    streamtest::TTempDir temp;
    const std::string fileName = temp.File("texts.txt");
    const std::string text = streamtest::WriteForm(FormWithFile(fileName).get(), rtl::TFormFormat::Text);
    // The ResStrings line is indented four spaces because the translator sits inside Form1.
    EXPECT_NE(text.find("    ResStrings = ()\r\n"), std::string::npos) << text;
    // Each line of the file is keyed by the form name; the original's key ends in -1 and the
    // translation's in the Locale 7 set above.
    EXPECT_EQ(streamtest::ReadBytes(fileName), "#1Form1.Res0%-1='Cancel'\r\n#1Form1.Res0%7='Abbrechen'\r\n");

    const auto read = ReadText(text);
    // The form text holds no table, so this translation can only have come from the file.
    EXPECT_EQ(Translator(read.get())->TranslationOf("Cancel"), "Abbrechen");
}

// The form keeps Translations beside the file; reading it back must not
// leave the form's items in front of the file's with nothing pointing at
// them, or every save and read adds another set.
TEST(PhrasemillStreaming, SaveAndReadAgainWithAFileNameKeepsOneTranslationPerOriginal)
{
    streamtest::TTempDir temp;
    const std::string fileName = temp.File("texts.txt");
    std::string text = streamtest::WriteForm(FormWithFile(fileName).get(), rtl::TFormFormat::Text);
    const std::string firstText = text;
    const std::string firstFile = streamtest::ReadBytes(fileName);
    // Each round reads the text the round before wrote, so an extra copy of the translations would
    // show in the count, the text or the file.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const auto read = ReadText(text);
        Pml::TPhrasemill* translator = Translator(read.get());
        EXPECT_EQ(translator->Translations()->Count(), 1);
        EXPECT_EQ(Table(*translator), (TTable{{"Cancel", 0}}));
        EXPECT_EQ(translator->TranslationOf("Cancel"), "Abbrechen");
        text = streamtest::WriteForm(read.get(), rtl::TFormFormat::Text);
        EXPECT_EQ(text, firstText);
        EXPECT_EQ(streamtest::ReadBytes(fileName), firstFile);
    }
}

// Without the file the form's Translations stay as they were.
TEST(PhrasemillStreaming, WithoutTheFileTheFormsTranslationsStay)
{
    streamtest::TTempDir temp;
    const std::string fileName = temp.File("texts.txt");
    const std::string text = streamtest::WriteForm(FormWithFile(fileName).get(), rtl::TFormFormat::Text);
    // Removing the file leaves the form text as the only source.
    std::filesystem::remove(fileName);
    const auto read = ReadText(text);
    // The one item comes from the form's Translations.Strings; with the file gone, ResStrings
    // stays empty.
    EXPECT_EQ(Translator(read.get())->Translations()->Count(), 1);
    EXPECT_EQ(Translator(read.get())->ResStrings()->Count(), 0);
}

// Changes the current directory for its lifetime.
class TCurrentDirectory {
public:
    // The old directory is saved before changing, and the destructor restores it even when an
    // assertion leaves the test early.
    explicit TCurrentDirectory(const std::string& Directory) : FSaved(std::filesystem::current_path())
    {
        std::filesystem::current_path(Directory);
    }
    ~TCurrentDirectory() { std::filesystem::current_path(FSaved); }
    // Copying is deleted so that the directory is restored only once.
    TCurrentDirectory(const TCurrentDirectory&) = delete;
    TCurrentDirectory& operator=(const TCurrentDirectory&) = delete;

private:
    std::filesystem::path FSaved;
};

TEST(PhrasemillStreaming, AFileNameWithoutDirectoryIsWrittenBesideTheProgramAndReadHereFirst)
{
    // The process id keeps the name apart from that of any other test run beside the same program.
    const std::string name = "stream_test_" + std::to_string(::getpid()) + ".txt";
    const std::string besideProgram = Pml::TPhrasemill(nullptr).GetAppDir() + name;
    // Removes the file beside the program however the test ends, after a failed ASSERT included.
    struct TRemove {
        std::string Name;
        ~TRemove() { std::filesystem::remove(Name); }
    } removeLater{besideProgram};

    const std::string text =
        streamtest::WriteForm(FormWithFile(name, "beside the program").get(), rtl::TFormFormat::Text);
    // A bare name is written beside the program, not into the current directory.
    ASSERT_TRUE(rtl::FileExists(besideProgram));

    streamtest::TTempDir temp;
    // A second file of the same name, in the temporary directory, holds another translation.
    streamtest::WriteForm(FormWithFile(temp.File(name), "here").get(), rtl::TFormFormat::Text);
    // temp is declared first, so this destructor restores the directory before the temporary one
    // is removed.
    TCurrentDirectory here(temp.File(""));
    // With both files present, the copy in the current directory wins.
    EXPECT_EQ(Translator(ReadText(text).get())->TranslationOf("Cancel"), "here");
    std::filesystem::remove(temp.File(name));
    // With that copy gone, the reader falls back to the file beside the program.
    EXPECT_EQ(Translator(ReadText(text).get())->TranslationOf("Cancel"), "beside the program");
}

// Form1 holding Phrasemill1 with Translations t0 .. t(Count - 1) and the
// ResStrings list Pairs, each pair on two lines (lines 7 and 8 for the
// first).
std::string TranslatorForm(int TranslationCount, const TTable& Pairs)
{
    std::string text = "object Form1: TTestForm\n  object Phrasemill1: TPhrasemill\n    Locale = 7\n";
    text += "    Translations.Strings = (";
    for (int i = 0; i < TranslationCount; ++i)
        text += "\n      't" + std::to_string(i) + "'";
    text += ")\n    ResStrings = (";
    for (const auto& [original, index] : Pairs)
        text += "\n      '" + original + "'\n      " + std::to_string(index);
    return text + ")\n  end\nend\n";
}

TEST(PhrasemillStreaming, AnIndexOutsideTranslationsIsRejectedNamingTheTranslator)
{
    const struct {
        int Translations;
        TTable Pairs;
        std::string Message;
    } cases[] = {
        {3,
         {{"Cancel", 0}, {"Close", 7}},
         "form.txt:12: Form1.Phrasemill1: ResStrings index 7 is outside Translations (3 items)"},
        {1, {{"Cancel", 1}}, "form.txt:8: Form1.Phrasemill1: ResStrings index 1 is outside Translations (1 item)"},
        {2, {{"Cancel", -1}}, "form.txt:9: Form1.Phrasemill1: ResStrings index -1 is outside Translations (2 items)"},
        {0, {{"Cancel", 0}}, "form.txt:7: Form1.Phrasemill1: ResStrings index 0 is outside Translations (0 items)"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Message);
        try {
            // Each message names the line of the bad index, the form path and the item count,
            // singular for one.
            ReadText(TranslatorForm(row.Translations, row.Pairs));
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EReadError& error) {
            EXPECT_EQ(error.Message(), row.Message);
        }
        // The form built before the error must be freed, leaving no live test form.
        EXPECT_EQ(streamtest::LiveTestForms(), 0);
    }
}

// Translations assigned again after ResStrings (a hand-made form; the fuzz
// target found one) may leave an original's index outside the final list:
// the form is refused once it is read, and nothing of it stays alive.
TEST(PhrasemillStreaming, TranslationsAssignedAfterResStringsAreCheckedOnceTheFormIsRead)
{
    const struct {
        int Translations;
        int AssignedAfter;
        std::string Message; // empty: accepted
    } cases[] = {
        {3, 1,
         "Form1.Phrasemill1: ResStrings index 2 is outside Translations (1 item) once the form is read: "
         "Translations was assigned after ResStrings"},
        {3, 0,
         "Form1.Phrasemill1: ResStrings index 0 is outside Translations (0 items) once the form is read: "
         "Translations was assigned after ResStrings"},
        {3, 3, ""},
        {3, 4, ""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::to_string(row.AssignedAfter) + " translations after ResStrings");
        // Close points at index 2, so a later list of fewer than three items leaves it outside.
        std::string form = TranslatorForm(row.Translations, {{"Cancel", 0}, {"Close", 2}});
        std::string again = "    Translations.Strings = (";
        for (int i = 0; i < row.AssignedAfter; ++i)
            again += "\n      'u" + std::to_string(i) + "'";
        // Inserts the second Translations.Strings after ResStrings, just before the translator's
        // end line.
        form.insert(form.rfind("  end\n"), again + ")\n");
        try {
            auto read = ReadText(form);
            EXPECT_EQ(row.Message, "") << "accepted";
            // When the form is accepted the later list has replaced the first, so Close translates
            // to u2, not t2.
            EXPECT_EQ(Translator(read.get())->TranslationOf("Close"), "u2");
        } catch (const rtl::EReadError& error) {
            // These messages name no line, as the check runs after the whole form is read.
            EXPECT_EQ(error.Message(), row.Message);
        }
        EXPECT_EQ(streamtest::LiveTestForms(), 0);
    }
}

TEST(PhrasemillStreaming, OriginalsOutOfOrderOrRepeatedArePutInOrdinalOrder)
{
    const struct {
        TTable Stream;
        TTable Expected;
    } cases[] = {
        {{{"A", 0}, {"B", 1}, {"C", 2}}, {{"A", 0}, {"B", 1}, {"C", 2}}},
        {{{"C", 2}, {"B", 1}, {"A", 0}}, {{"A", 0}, {"B", 1}, {"C", 2}}},
        // Ordinal order: bytes as unsigned values, a prefix first.
        {{{"\xC3\xA9", 0}, {"a", 1}, {"B", 2}, {"Ba", 0}}, {{"B", 2}, {"Ba", 0}, {"a", 1}, {"\xC3\xA9", 0}}},
        // A later repeat wins.
        {{{"B", 0}, {"A", 1}, {"B", 2}}, {{"A", 1}, {"B", 2}}},
        {{{"A", 0}, {"A", 1}}, {{"A", 1}}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(TranslatorForm(3, row.Stream));
        // In the third row B (0x42) comes first, Ba follows it as a longer string with B as
        // prefix, a (0x61) is next, and the string starting with byte 0xC3 is last because bytes
        // compare as unsigned.
        const auto form = ReadText(TranslatorForm(3, row.Stream));
        const Pml::TPhrasemill& translator = *Translator(form.get());
        EXPECT_EQ(Table(translator), row.Expected);
        // Each original must translate to t followed by its index, so for a repeat the later index
        // is the one used.
        for (const auto& [original, index] : row.Expected)
            EXPECT_EQ(translator.TranslationOf(original), "t" + std::to_string(index)) << original;
    }
}

} // namespace

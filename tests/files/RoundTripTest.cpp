// Random tables of texts made of all 256 byte values through each file
// format and back.
#include "FilesTestSupport.h"

#include <Pml/Phrasemill.h>

#include <rtl/Application.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

using filestest::EntriesOf;
using Pml::TPhrasemill;

namespace {

using TEntries = std::vector<std::pair<std::string, std::string>>;

std::string RandomText(std::mt19937& Random)
{
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string text(static_cast<std::size_t>(length(Random)), '\0');
    for (char& c : text)
        c = static_cast<char>(byte(Random));
    return text;
}

TEntries RandomEntries(std::mt19937& Random)
{
    TEntries entries;
    for (int count = std::uniform_int_distribution<int>(0, 30)(Random); count > 0; --count)
        entries.emplace_back(RandomText(Random), RandomText(Random));
    return entries;
}

TEST(RoundTripTest, TablesComeBackFromThePropertiesFile)
{
    filestest::TTempDir dir;
    const std::string file = dir.File("texts.txt");
    rtl::TForm form(nullptr);
    form.SetName("Form1");
    std::mt19937 random(6);
    // Keeps the string-load interception armed, so that the translators of
    // each round do not patch and restore the import slots again.
    const TPhrasemill armed(nullptr);
    for (int round = 0; round < 200; ++round) {
        std::filesystem::remove(file);
        TPhrasemill saver(&form);
        saver.SetLocale(7);
        filestest::Fill(saver, RandomEntries(random));
        saver.SaveTo(file);
        TPhrasemill loader(&form);
        loader.SetLocale(7);
        ASSERT_TRUE(loader.LoadFrom(file));
        ASSERT_EQ(EntriesOf(loader), EntriesOf(saver)) << "round " << round;
    }
}

TEST(RoundTripTest, TablesComeBackFromTheDictionary)
{
    filestest::TTempDir dir;
    const std::string file = dir.File("dictionary.txt");
    std::mt19937 random(7);
    const TPhrasemill armed(nullptr); // as above
    for (int round = 0; round < 200; ++round) {
        // The dictionary keeps what earlier rounds exported; this round's
        // lines replace theirs.
        TPhrasemill exporter(nullptr);
        filestest::Fill(exporter, RandomEntries(random));
        exporter.TranslateTo(file);
        TPhrasemill importer(nullptr);
        for (const auto& [original, translation] : EntriesOf(exporter))
            importer.SetTranslation(original, "");
        ASSERT_TRUE(importer.TranslateFrom(file));
        ASSERT_EQ(EntriesOf(importer), EntriesOf(exporter)) << "round " << round;
    }
}

} // namespace

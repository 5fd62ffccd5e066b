// Helpers of the translation-file tests: scratch directories, bytes of files
// read and written without the code under test, golden files, and a picture
// of a translator's table.
#pragma once

#include "TempDir.h"

#include <Pml/Phrasemill.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace filestest {

using pmltest::TTempDir;

std::string ReadBytes(const std::string& FileName);
void WriteBytes(const std::string& FileName, std::string_view Data);

// tests/data/files/<Case>/<File>
std::string DataFile(const std::string& Case, const std::string& File);

// Success when Actual equals the golden file byte for byte; otherwise the
// message holds a line diff ("-" golden, "+" actual) with control bytes
// shown as \r, \t, \xNN.
::testing::AssertionResult MatchesGolden(const std::string& GoldenFile, std::string_view Actual);

// Text with control bytes and bytes above 126 written as escapes, for
// messages.
std::string Visible(std::string_view Text);

// The lines joined, each followed by CR LF.
std::string CrLf(const std::vector<std::string>& Lines);

// A translator's two lists as one value: the originals with their slots in
// list order, and the translations.
struct TTable {
    std::vector<std::pair<std::string, int>> Originals;
    std::vector<std::string> Translations;
    bool operator==(const TTable&) const = default;
};
TTable TableOf(const rtl::TStrings& Originals, const rtl::TStrings& Translations);
TTable TableOf(const Pml::TPhrasemill& Translator);
std::ostream& operator<<(std::ostream& Out, const TTable& Table);

// Fills a translator through SetTranslation, in the order given.
void Fill(Pml::TPhrasemill& Translator, const std::vector<std::pair<std::string, std::string>>& Entries);

// The translation of each original, in the order of the originals.
std::vector<std::pair<std::string, std::string>> EntriesOf(const Pml::TPhrasemill& Translator);

} // namespace filestest

// A translator's table as the commands report it and judge its changes.
#pragma once

#include <Pml/Phrasemill.h>

#include <string>
#include <utility>
#include <vector>

namespace phrasemill {

struct TTableCount {
    int Originals = 0;
    int Translated = 0; // originals with a non-empty translation
};

TTableCount CountOf(const Pml::TPhrasemill& Translator);

// "40 originals, 12 translated (locale 1031)"
std::string SummaryOf(const Pml::TPhrasemill& Translator);

// Each original with its translation, in table order.
std::vector<std::pair<std::string, std::string>> PairsOf(const Pml::TPhrasemill& Translator);

} // namespace phrasemill

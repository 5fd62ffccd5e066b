// The properties-file reader (TPhrasemill::LoadFrom) on a file holding any
// bytes, held to the step-by-step load; then the save of what it loaded,
// held to the step-by-step save, and the load of what was saved, in files
// in any order.
#include "ArmedInterception.h"
#include "Checks.h"
#include "ReferenceAlgorithms.h"
#include "Scratch.h"
#include "TableText.h"

#include <Pml/Phrasemill.h>
#include <Pml/SortList.h>

#include <rtl/Component.h>
#include <rtl/StringList.h>
#include <rtl/SysUtils.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

const std::string Owner = "Form1";
constexpr int Locale = 7;

// A translator on Form1 whose table already holds two entries, so that
// loads also re-point originals the table has.
Pml::TPhrasemill& NewTranslator(rtl::TComponent& Form)
{
    auto* translator = new Pml::TPhrasemill(&Form);
    translator->SetLocale(Locale);
    translator->SetTranslation("Cancel", "Abbruch");
    translator->SetTranslation("Help", "Hilfe");
    return *translator;
}

const Pml::TSortList& OriginalsOf(const Pml::TPhrasemill& Translator)
{
    return dynamic_cast<const Pml::TSortList&>(*Translator.ResStrings());
}

// Empty when Operation succeeds, else the conversion error it raised: the
// one error a file's contents may cause.
std::string ConversionErrorOf(const std::function<void()>& Operation)
{
    try {
        Operation();
    } catch (const rtl::EConvertError& error) {
        return "EConvertError: " + error.Message();
    }
    return {};
}

// The lines of Text, ended by CR LF, CR or LF (a last line may lack one).
std::vector<std::string_view> LinesOf(std::string_view Text)
{
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < Text.size();) {
        std::size_t end = Text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = Text.size();
        lines.push_back(Text.substr(start, end - start));
        start = end + (Text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// The lines of Text in ordinal order, each ended by CR LF: a file as saves
// leave it, whatever lines it holds.
std::string InOrder(std::string_view Text)
{
    std::vector<std::string_view> lines = LinesOf(Text);
    std::sort(lines.begin(), lines.end());
    std::string ordered;
    for (const std::string_view line : lines) {
        ordered += line;
        ordered += "\r\n";
    }
    return ordered;
}

// The lines that are not the owner's, each ended by CR LF.
std::string OtherOwnersLines(std::string_view Text)
{
    std::string others;
    for (const std::string_view line : LinesOf(Text)) {
        if (line.starts_with("#1" + Owner + "."))
            continue;
        others += line;
        others += "\r\n";
    }
    return others;
}

// Loads cut every value to its first 4095 bytes, so a text whose literal
// form is longer does not come back whole: a limit of the format, which
// the round trip leaves out.
bool HoldsValuesLoadsCut(std::string_view Text)
{
    for (const std::string_view line : LinesOf(Text)) {
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos && line.size() - equals - 1 > 4095)
            return true;
    }
    return false;
}

// Loads the file, saves the table into it and loads it again: the second
// load gives the table of the first, whatever the file's order, and every
// line of other owners stays, in its order. A file in order stays in order,
// and a save of the reloaded table changes nothing.
void CheckRoundTrip(const std::string& File, bool FileInOrder)
{
    rtl::TComponent form(nullptr);
    form.SetName(Owner);
    Pml::TPhrasemill& loaded = NewTranslator(form);
    if (!ConversionErrorOf([&] { loaded.LoadFrom(File); }).empty())
        return;
    const std::string before = pmlfuzz::ReadBytes(File);
    loaded.SaveTo(File);
    const std::string saved = pmlfuzz::ReadBytes(File);
    pmlfuzz::RequireSame(OtherOwnersLines(before), OtherOwnersLines(saved),
                         "a save keeps every line of other owners, in its order");
    if (FileInOrder)
        pmlfuzz::RequireSame(InOrder(saved), saved, "a save keeps a file in order");
    if (HoldsValuesLoadsCut(saved))
        return;

    rtl::TComponent otherForm(nullptr);
    otherForm.SetName(Owner);
    Pml::TPhrasemill& reloaded = NewTranslator(otherForm);
    pmlfuzz::Require(reloaded.LoadFrom(File), "the saved file exists");
    pmlfuzz::RequireSame(pmlfuzz::EntriesText(loaded), pmlfuzz::EntriesText(reloaded),
                         "LoadFrom, SaveTo, LoadFrom gives the table of the first load");
    if (!FileInOrder)
        return;
    reloaded.SaveTo(File);
    pmlfuzz::RequireSame(saved, pmlfuzz::ReadBytes(File), "saving the reloaded table again changes nothing");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    pmlfuzz::KeepInterceptionArmed();
    const std::string input(reinterpret_cast<const char*>(Data), Size);
    const std::string file = pmlfuzz::ScratchFile("texts.txt");
    pmlfuzz::WriteBytes(file, input);

    rtl::TComponent form(nullptr);
    form.SetName(Owner);
    Pml::TPhrasemill& loaded = NewTranslator(form);
    Pml::TSortList referenceOriginals;
    rtl::TStringList referenceTranslations;
    referenceOriginals.Assign(*loaded.ResStrings());
    referenceTranslations.Assign(*loaded.Translations());

    const std::string referenceError = ConversionErrorOf(
        [&] { reference::LoadFrom(input, Owner, Locale, referenceOriginals, referenceTranslations, file); });
    const std::string error = ConversionErrorOf([&] { pmlfuzz::Require(loaded.LoadFrom(file), "the file exists"); });
    pmlfuzz::RequireSame(referenceError, error, "LoadFrom fails where and as the step-by-step load fails");
    pmlfuzz::RequireSame(pmlfuzz::TableText(referenceOriginals, referenceTranslations), pmlfuzz::TableText(loaded),
                         "LoadFrom builds the table that the step-by-step load builds");
    if (!error.empty())
        return 0;

    // The save merges the table into the file it came from.
    const std::string expected =
        reference::SaveTo(input, Owner, Locale, OriginalsOf(loaded), *loaded.Translations(), file);
    loaded.SaveTo(file);
    pmlfuzz::RequireSame(expected, pmlfuzz::ReadBytes(file), "SaveTo writes what the step-by-step save writes");

    // The round trip, on the input as it is (a file edited by hand may be
    // in any order) and with its lines put in order, as saves leave files.
    pmlfuzz::WriteBytes(file, input);
    CheckRoundTrip(file, false);
    pmlfuzz::WriteBytes(file, InOrder(input));
    CheckRoundTrip(file, true);
    return 0;
}

// The Phrasemill demo: an application whose strings come from its string
// table, translated at run time by translators on two forms read from form
// files.
#include "demo_ids.h"
#include "demo_res.h"

#include <Pml/Interception.h>
#include <Pml/Phrasemill.h>

#include <rtl/Application.h>
#include <rtl/FormFiles.h>
#include <rtl/Modules.h>
#include <rtl/SysUtils.h>
#include <rtl/WinApi.h>

#include <cstdio>
#include <stdexcept>
#include <string>

using Pml::TPhrasemill;

namespace {

struct TStringRow {
    unsigned Identifier;
    const rtl::TResStringRec* Record;
};
const TStringRow Rows[] = {
    {IDS_FILE, &ResStr_IDS_FILE},       {IDS_OPEN, &ResStr_IDS_OPEN},
    {IDS_SAVE, &ResStr_IDS_SAVE},       {IDS_CANCEL, &ResStr_IDS_CANCEL},
    {IDS_OPTIONS, &ResStr_IDS_OPTIONS}, {IDS_CONFIRM_DELETE, &ResStr_IDS_CONFIRM_DELETE},
};

// Pads a UTF-8 text to Width characters (not bytes).
std::string Padded(const std::string& text, std::size_t width)
{
    std::size_t characters = 0;
    for (unsigned char ch : text)
        characters += (ch & 0xC0) != 0x80;
    return text + std::string(characters < width ? width - characters : 1, ' ');
}

// Prints every string twice: as a resource string and through LoadStringA.
void PrintStrings(const char* title, const std::string& switches = {})
{
    std::printf("\n== %s ==\n", title);
    if (!switches.empty())
        std::printf("  %s\n", switches.c_str());
    std::printf("  %-5s %s%s\n", "id", Padded("LoadResString", 42).c_str(), "LoadStringA");
    for (const TStringRow& row : Rows) {
        char buffer[256];
        const int len = LoadStringA(rtl::ModuleHInstance(), row.Identifier, buffer, sizeof buffer);
        std::printf("  %-5u %s%.*s\n", row.Identifier, Padded(LoadResString(row.Record), 42).c_str(), len, buffer);
    }
}

// The translator named Name on Form, which its form file must hold.
TPhrasemill& TranslatorOf(rtl::TComponent& Form, const std::string& Name)
{
    auto* translator = dynamic_cast<TPhrasemill*>(Form.FindComponent(Name));
    if (translator == nullptr)
        throw std::runtime_error(Form.Name() + " has no translator " + Name);
    return *translator;
}

std::string Switches(rtl::TComponent& MainForm, rtl::TComponent& OptionsForm)
{
    auto onOff = [](const TPhrasemill& t) { return t.Translate() ? "on" : "off"; };
    return std::string("switches: GermanMenu=") + onOff(TranslatorOf(MainForm, "GermanMenu")) +
           " GermanOptions=" + onOff(TranslatorOf(OptionsForm, "GermanOptions")) +
           " FrenchOptions=" + onOff(TranslatorOf(OptionsForm, "FrenchOptions"));
}

} // namespace

int main()
try {
    const std::string exeName = rtl::Application->ExeName();
    std::printf("Phrasemill demo: %s\n", exeName.c_str());
    PrintStrings("No translator: the strings as the program was written");

    // The forms come from the form files beside the program, owned by
    // Application. The main window's translator carries its table in the
    // form; the options dialog's two translators (German and French) keep
    // theirs in the properties file demo-texts.txt, which they load as the
    // form is read.
    const std::string directory = rtl::ExtractFilePath(exeName);
    rtl::TComponent& mainForm = *rtl::ReadComponentResFile(directory + "MainForm.txt");
    rtl::TComponent& optionsForm = *rtl::ReadComponentResFile(directory + "OptionsForm.txt");
    if (const std::string error = Pml::InterceptionError(); !error.empty())
        std::printf("interception error: %s\n", error.c_str());
    std::printf("\nForms read from %s: MainForm.txt (table in the form), OptionsForm.txt (tables in demo-texts.txt)\n",
                directory.c_str());
    PrintStrings("Both locales on: the newest translator (French) answers first, German fills its gaps",
                 Switches(mainForm, optionsForm));

    TPhrasemill& germanMenu = TranslatorOf(mainForm, "GermanMenu");
    germanMenu.SetTranslate(false);
    PrintStrings("German switched off: both German translators go off together", Switches(mainForm, optionsForm));

    germanMenu.SetTranslate(true);
    PrintStrings("German switched on: French goes off, one locale at a time", Switches(mainForm, optionsForm));

    Pml::GlobalTranslation = false;
    PrintStrings("GlobalTranslation off: nothing is translated");
    Pml::GlobalTranslation = true;

    rtl::Application->DestroyComponents();
    PrintStrings("Forms closed, last translator gone: the strings as written again");
    return 0;
} catch (const std::exception& error) {
    std::fprintf(stderr, "pmldemo: %s\n", error.what());
    return 1;
}

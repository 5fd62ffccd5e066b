// The Phrasemill demo: an application whose strings come from its string
// table, translated at run time by translators on two forms.
#include "demo_ids.h"
#include "demo_res.h"

#include <Pml/Interception.h>
#include <Pml/Phrasemill.h>

#include <rtl/Application.h>
#include <rtl/Modules.h>
#include <rtl/WinApi.h>

#include <cstdio>
#include <string>

using Pml::TPhrasemill;

namespace {

struct TStringRow {
    unsigned Identifier;
    const rtl::TResStringRec* Record;
};
const TStringRow Rows[] = {
    {IDS_FILE, &ResStr_IDS_FILE},     {IDS_OPEN, &ResStr_IDS_OPEN},
    {IDS_SAVE, &ResStr_IDS_SAVE},     {IDS_CANCEL, &ResStr_IDS_CANCEL},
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
    std::printf("  %-4s %s%s\n", "id", Padded("LoadResString", 42).c_str(), "LoadStringA");
    for (const TStringRow& row : Rows) {
        char buffer[256];
        const int len = LoadStringA(rtl::ModuleHInstance(), row.Identifier, buffer, sizeof buffer);
        std::printf("  %-4u %s%.*s\n", row.Identifier, Padded(LoadResString(row.Record), 42).c_str(), len,
                    buffer);
    }
}

// The main window: its translator holds the German texts of the menu.
class TMainForm : public rtl::TForm {
public:
    explicit TMainForm(rtl::TComponent* AOwner)
        : rtl::TForm(AOwner)
    {
        SetName("MainForm");
        German = new TPhrasemill(this);
        German->SetName("GermanMenu");
        German->SetLocale(1031);
        German->SetTranslation("&File", "&Datei");
        German->SetTranslation("Open...", "\xC3\x96" "ffnen..."); // Öffnen, in UTF-8
        German->SetTranslation("Save", "Speichern");
    }
    std::string ClassName() const override { return "TMainForm"; }
    TPhrasemill* German;
};

// The options dialog: one translator per locale for its own texts.
class TOptionsForm : public rtl::TForm {
public:
    explicit TOptionsForm(rtl::TComponent* AOwner)
        : rtl::TForm(AOwner)
    {
        SetName("OptionsForm");
        German = new TPhrasemill(this);
        German->SetName("GermanOptions");
        German->SetLocale(1031);
        German->SetTranslation("Cancel", "Abbrechen");
        German->SetTranslation("Options", "Einstellungen");
        German->SetTranslation("Are you sure you want to delete \"%s\"?", "Wollen Sie \"%s\" wirklich l\xC3\xB6schen?");

        French = new TPhrasemill(this);
        French->SetName("FrenchOptions");
        French->SetLocale(1036);
        French->SetTranslation("Save", "Enregistrer");
        French->SetTranslation("Cancel", "Annuler");
        French->SetTranslation("Are you sure you want to delete \"%s\"?", "Voulez-vous vraiment supprimer \"%s\" ?");
    }
    std::string ClassName() const override { return "TOptionsForm"; }
    TPhrasemill* German;
    TPhrasemill* French;
};

std::string Switches(const TMainForm& main, const TOptionsForm& options)
{
    auto onOff = [](const TPhrasemill* t) { return t->Translate() ? "on" : "off"; };
    return std::string("switches: GermanMenu=") + onOff(main.German) + " GermanOptions=" +
           onOff(options.German) + " FrenchOptions=" + onOff(options.French);
}

} // namespace

int main()
{
    std::printf("Phrasemill demo: %s\n", rtl::Application->ExeName().c_str());
    PrintStrings("No translator: the strings as the program was written");

    auto* main = new TMainForm(rtl::Application);
    auto* options = new TOptionsForm(rtl::Application);
    if (const std::string error = Pml::InterceptionError(); !error.empty())
        std::printf("interception error: %s\n", error.c_str());
    PrintStrings("Both locales on: the newest translator (French) answers first, German fills its gaps",
                 Switches(*main, *options));

    main->German->SetTranslate(false);
    PrintStrings("German switched off: both German translators go off together", Switches(*main, *options));

    main->German->SetTranslate(true);
    PrintStrings("German switched on: French goes off, one locale at a time", Switches(*main, *options));

    Pml::GlobalTranslation = false;
    PrintStrings("GlobalTranslation off: nothing is translated");
    Pml::GlobalTranslation = true;

    rtl::Application->DestroyComponents();
    PrintStrings("Forms closed, last translator gone: the strings as written again");
    return 0;
}

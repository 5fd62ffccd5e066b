// The interception matrix: whose strings are translated, through which
// call, while translators live, are switched off and are gone. The program
// holds the translator unit; the plug-in holds one of its own; the DLL
// without one never sees a translation.
#include "ids.h"
#include "matrix.h"

#include <Pml/Interception.h>

#include <rtl/WinApi.h>

#include <string>

using namespace matrix;

// --- The program -----------------------------------------------------------

MATRIX_CASE("the manifest makes UTF-8 the ANSI code page")
{
    // 65001 is the UTF-8 code page. The cases with characters beyond Latin-1 depend on it.
    Expect(GetACP() == 65001, "GetACP() is " + std::to_string(GetACP()));
}

MATRIX_CASE("the program's LoadResString slots are replaced from the start")
{
    // LoadResString is expected to be armed before any translator exists. The LoadString calls are
    // expected to be armed only while one lives, as later cases check.
    const Pml::TInterceptionStatus status = Pml::InterceptionStatus();
    Expect(status.LoadResStringArmed, "LoadResString is not intercepted");
    Expect(status.Error.empty(), "the interception reports: " + status.Error);
}

MATRIX_CASE("without a translator every module loads its own strings")
{
    // This baseline shows each module answers IDS_MODULE with its own resource, "app" or "other",
    // so a wrong module's answer would show in later rows.
    ExpectLoads({
        {Program, CallLoadResString, IDS_MODULE, "app"},
        {Program, CallLoadStringA, IDS_MODULE, "app"},
        {Program, CallLoadStringA, IDS_CANCEL, "Cancel"},
        {Other, CallLoadResString, IDS_MODULE, "other"},
        {Other, CallLoadStringA, IDS_MODULE, "other"},
    });
}

MATRIX_CASE("a translator translates the program's strings, and no other module's")
{
    // The translator lives until the end of the case, and its destruction is what disarms the
    // LoadString calls again.
    const auto translator = NewTranslator({{"Cancel", "Abbrechen"}});
    Expect(Pml::InterceptionStatus().LoadStringArmed, "LoadStringA is not intercepted while a translator lives");
    // Every hook in the status list must be armed, and its error text is shown when one is not.
    for (const Pml::THookStatus& hook : Pml::InterceptionStatus().Hooks)
        Expect(hook.Armed, hook.Function + " is not intercepted while a translator lives: " + hook.Error.Text);
    Expect(Pml::InterceptionError().empty(), "the interception reports: " + Pml::InterceptionError());
    // The fifth field is a buffer size. A buffer of 5 holds "Abbr" plus the terminator. IDS_SAVE
    // has no translation and falls through to the resource. Rows for Other show that another
    // module's calls are not translated.
    ExpectLoads({
        {Program, CallLoadResString, IDS_CANCEL, "Abbrechen"},
        {Program, CallLoadStringA, IDS_CANCEL, "Abbrechen"},
        {Program, CallLoadStringA, IDS_SAVE, "Save"}, // no translation for it
        {Program, CallLoadStringA, IDS_CANCEL, "Abbr", 5},
        {Program, CallLoadStringW, IDS_CANCEL, "Abbrechen"},
        {Program, CallLoadStringW, IDS_CANCEL, "Abbr", 5},
        {Program, CallLoadStringWPointer, IDS_CANCEL, "Abbrechen"},
        {Other, CallLoadResString, IDS_CANCEL, "Cancel"},
        {Other, CallLoadStringA, IDS_CANCEL, "Cancel"},
        {Other, CallLoadStringW, IDS_CANCEL, "Cancel"},
        {Other, CallLoadStringWPointer, IDS_CANCEL, "Cancel"},
    });
}

MATRIX_CASE("a translator switched off translates nothing until it is switched on")
{
    const auto translator = NewTranslator({{"Cancel", "Abbrechen"}});
    // This switch belongs to one translator. The rows below show it stops every call path,
    // including the W call through a pointer.
    translator->SetTranslate(false);
    ExpectLoads({
        {Program, CallLoadResString, IDS_CANCEL, "Cancel"},
        {Program, CallLoadStringA, IDS_CANCEL, "Cancel"},
        {Program, CallLoadStringW, IDS_CANCEL, "Cancel"},
        {Program, CallLoadStringWPointer, IDS_CANCEL, "Cancel"},
    });
    translator->SetTranslate(true);
    ExpectLoads({
        {Program, CallLoadResString, IDS_CANCEL, "Abbrechen"},
        {Program, CallLoadStringA, IDS_CANCEL, "Abbrechen"},
        {Program, CallLoadStringW, IDS_CANCEL, "Abbrechen"},
        {Program, CallLoadStringWPointer, IDS_CANCEL, "Abbrechen"},
    });
    // The switch of the whole module.
    Pml::GlobalTranslation = false;
    ExpectLoads({
        {Program, CallLoadResString, IDS_CANCEL, "Cancel"},
        {Program, CallLoadStringA, IDS_CANCEL, "Cancel"},
        {Program, CallLoadStringW, IDS_CANCEL, "Cancel"},
    });
    Pml::GlobalTranslation = true;
}

MATRIX_CASE("the newest translator answers first")
{
    const auto older = NewTranslator({{"Cancel", "Abbrechen"}, {"Save", "Speichern"}});
    // The newer translator is used first. A string it lacks, such as "Save", falls through to the
    // older one.
    auto newer = NewTranslator({{"Cancel", "Annuler"}});
    ExpectLoads({
        {Program, CallLoadResString, IDS_CANCEL, "Annuler"},
        {Program, CallLoadStringA, IDS_CANCEL, "Annuler"},
        {Program, CallLoadStringA, IDS_SAVE, "Speichern"}, // the newer one has none
        {Program, CallLoadStringW, IDS_CANCEL, "Annuler"},
        {Program, CallLoadStringW, IDS_SAVE, "Speichern"},
    });
    // Once the newer translator is destroyed, the older one answers "Cancel" again.
    newer.reset();
    ExpectLoads({
        {Program, CallLoadStringA, IDS_CANCEL, "Abbrechen"},
        {Program, CallLoadStringW, IDS_CANCEL, "Abbrechen"},
    });
}

MATRIX_CASE("once the last translator is gone the strings are untranslated")
{
    // The translator is created and destroyed at once. With no translator left, LoadStringA must
    // be disarmed and every call path must give the resource text.
    NewTranslator({{"Cancel", "Abbrechen"}}).reset();
    Expect(!Pml::InterceptionStatus().LoadStringArmed, "LoadStringA stays intercepted without a translator");
    ExpectLoads({
        {Program, CallLoadResString, IDS_CANCEL, "Cancel"},
        {Program, CallLoadStringA, IDS_CANCEL, "Cancel"},
        {Program, CallLoadStringW, IDS_CANCEL, "Cancel"},
        {Program, CallLoadStringWPointer, IDS_CANCEL, "Cancel"},
    });
}

// UTF-8 as the ANSI code page brings every character through the A calls
// and lets the W calls look up and give back any of them; the system's
// usual single-byte code page would give question marks, or nothing to
// translate.
MATRIX_CASE("characters beyond Latin-1 load and translate in UTF-8")
{
    // Before any translator exists, text beyond Latin-1 already loads whole through both the A and
    // the W calls.
    ExpectLoads({
        {Program, CallLoadResString, IDS_FILE, "Файл"},
        {Program, CallLoadStringA, IDS_FILE, "Файл"},
        {Program, CallLoadStringW, IDS_FILE, "Файл"},
        {Program, CallLoadStringW, IDS_SETTINGS, "設定"},
    });
    // Keys are matched against the loaded UTF-8 text, so both keys and values may use any script.
    const auto translator = NewTranslator({{"Файл", "Datei"},
                                           {"Save", "Сохранить"},
                                           {"Cancel", "キャンセル"},
                                           {"設定", "Ρυθμίσεις"},
                                           {"Smile", "😀 lächeln"}});
    ExpectLoads({
        {Program, CallLoadResString, IDS_FILE, "Datei"},
        {Program, CallLoadStringA, IDS_FILE, "Datei"},
        {Program, CallLoadStringA, IDS_SAVE, "Сохранить"},
        {Program, CallLoadStringA, IDS_CANCEL, "キャンセル"},
        {Program, CallLoadStringA, IDS_SETTINGS, "Ρυθμίσεις"},
        {Program, CallLoadStringA, IDS_SMILE, "😀 lächeln"},
        {Program, CallLoadStringW, IDS_FILE, "Datei"},
        {Program, CallLoadStringW, IDS_SAVE, "Сохранить"},
        {Program, CallLoadStringW, IDS_CANCEL, "キャンセル"},
        {Program, CallLoadStringW, IDS_SETTINGS, "Ρυθμίσεις"},
        {Program, CallLoadStringW, IDS_SMILE, "😀 lächeln"},
        {Program, CallLoadStringWPointer, IDS_CANCEL, "キャンセル"},
        {Program, CallLoadStringWPointer, IDS_SMILE, "😀 lächeln"},
        {Other, CallLoadStringA, IDS_FILE, "Файл"},
        {Other, CallLoadStringW, IDS_SETTINGS, "設定"},
    });
}

// A translation is cut to the caller's buffer, and never between the two
// halves of a character outside the Basic Multilingual Plane.
MATRIX_CASE("LoadStringW cuts a translation at a whole character")
{
    const auto translator = NewTranslator({{"Smile", "😀 lächeln"}, {"Cancel", "キャンセル"}});
    // Sizes count UTF-16 units, including the terminator. With size 2, one unit is half of 😀, so
    // nothing is given. Size 3 fits 😀 (2 units). Size 6 fits "😀 lä" (5 units). キャンセル is 5 units,
    // so size 6 fits it exactly.
    ExpectLoads({
        {Program, CallLoadStringW, IDS_SMILE, "", 2}, // 1 unit: half of 😀
        {Program, CallLoadStringW, IDS_SMILE, "😀", 3},
        {Program, CallLoadStringW, IDS_SMILE, "😀 lä", 6},
        {Program, CallLoadStringW, IDS_CANCEL, "キャ", 3},
        {Program, CallLoadStringW, IDS_CANCEL, "キャンセル", 6},
    });
}

// --- The plug-in: a DLL with a unit of its own, loaded with LoadLibrary ---

MATRIX_CASE("a plug-in's translators translate its own strings only")
{
    TPlugin plugin;
    // Right after loading, one interception is armed in the plug-in, as LoadResString is in the
    // program. The count rises to 3 once the plug-in has a translator.
    Expect(plugin.Armed() == 1,
           "the plug-in's interception after loading: " + std::to_string(plugin.Armed()) + " " + plugin.Error());
    plugin.AddTranslation("Save", "Sichern");
    Expect(plugin.Armed() == 3,
           "the plug-in's interception with a translator: " + std::to_string(plugin.Armed()) + " " + plugin.Error());
    // IDS_MODULE gives "plugin", which shows these rows read the plug-in's own resources. The
    // program's rows stay untranslated.
    ExpectLoads({
        {Plugin, CallLoadResString, IDS_MODULE, "plugin"},
        {Plugin, CallLoadResString, IDS_SAVE, "Sichern"},
        {Plugin, CallLoadStringA, IDS_SAVE, "Sichern"},
        {Plugin, CallLoadStringW, IDS_SAVE, "Sichern"},
        {Program, CallLoadResString, IDS_SAVE, "Save"},
        {Program, CallLoadStringA, IDS_SAVE, "Save"},
        {Program, CallLoadStringW, IDS_SAVE, "Save"},
    });
    // And the program's translators leave the plug-in's strings alone.
    const auto translator = NewTranslator({{"Cancel", "Abbrechen"}});
    ExpectLoads({
        {Program, CallLoadStringA, IDS_CANCEL, "Abbrechen"},
        {Plugin, CallLoadResString, IDS_CANCEL, "Cancel"},
        {Plugin, CallLoadStringA, IDS_CANCEL, "Cancel"},
        {Plugin, CallLoadStringW, IDS_CANCEL, "Cancel"},
    });
    // Without its translators, the plug-in's strings load untranslated again.
    plugin.ClearTranslators();
    ExpectLoads({{Plugin, CallLoadStringA, IDS_SAVE, "Save"}});
}

MATRIX_CASE("a plug-in freed while its translators live leaves the program as it was")
{
    const auto translator = NewTranslator({{"Cancel", "Abbrechen"}});
    // Loading the plug-in a second time after FreeLibrary must work the same, with the program's
    // translator alive throughout.
    for (int round = 0; round < 2; ++round) {
        TPlugin plugin;
        plugin.AddTranslation("Cancel", "Annuler");
        plugin.AddTranslation("設定", "設定を変更");
        ExpectLoads({
            {Plugin, CallLoadResString, IDS_CANCEL, "Annuler"},
            {Plugin, CallLoadStringA, IDS_CANCEL, "Annuler"},
            {Plugin, CallLoadStringW, IDS_CANCEL, "Annuler"},
            {Plugin, CallLoadStringWPointer, IDS_SETTINGS, "設定を変更"},
            {Program, CallLoadStringA, IDS_CANCEL, "Abbrechen"},
            {Program, CallLoadStringW, IDS_CANCEL, "Abbrechen"},
        });
    } // FreeLibrary, the plug-in's translator alive
    // After the plug-in is freed, the program is still translated by its own translator. The
    // plug-in's translation of 設定 does not reach the program, and the other module is still
    // untouched.
    ExpectLoads({
        {Program, CallLoadResString, IDS_CANCEL, "Abbrechen"},
        {Program, CallLoadStringA, IDS_CANCEL, "Abbrechen"},
        {Program, CallLoadStringW, IDS_CANCEL, "Abbrechen"},
        {Program, CallLoadStringW, IDS_SETTINGS, "設定"},
        {Other, CallLoadStringA, IDS_CANCEL, "Cancel"},
        {Other, CallLoadStringW, IDS_CANCEL, "Cancel"},
    });
}

// phrasemill edit: the editor dialog on the table of a translator of a form
// file, or on a table file of its own (a PO file, a dictionary, a
// properties file).
#include "Commands.h"
#include "TableChange.h"
#include "TableFile.h"
#include "TableReport.h"

#include <PmlEdit/EditorScript.h>
#include <PmlEdit/ResEditor.h>

#include <rtl/SysUtils.h>

#include <QApplication>

#include <cstdlib>
#include <memory>

namespace phrasemill {

namespace {

// The dialog on Table; true on OK. OwnerName keys the table's lines when
// the dialog loads or saves a properties file.
bool ShowDialog(Pml::TTable& Table, const std::optional<std::string>& OwnerName)
{
    static int argc = 1;
    static char name[] = "phrasemill";
    static char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    // Scripted runs (tests): the steps and answers come from a file.
    std::unique_ptr<PmlEdit::TEditorScript::TPlayer> player;
    if (const char* script = std::getenv("PHRASEMILL_EDIT_SCRIPT"); script != nullptr && *script != '\0')
        player = PmlEdit::TEditorScript::FromFile(script).Play();
    const bool ok = PmlEdit::ShowEditor(Table, OwnerName);
    if (player)
        player->Check();
    return ok;
}

TChangeOutcome Outcome(bool Ok, const Pml::TTable& Table, const std::string& Name)
{
    if (!Ok)
        return TChangeOutcome{"edit of " + Name + " cancelled", false};
    return TChangeOutcome{"edited " + Name + ": " + SummaryOf(Table)};
}

} // namespace

int Edit(const TCommandLine& Line, std::ostream& Err)
{
    if (const std::optional<TTableKind> kind = EditedTableKind(Line.Operands[0]))
        return ChangeTableFile(
            Line, *kind, Err,
            [](Pml::TTable& Table, const std::optional<std::string>& OwnerName, const std::string& Name) {
                return Outcome(ShowDialog(Table, OwnerName), Table, Name);
            });
    if (!Line.Locale.empty())
        throw rtl::EConvertError("--locale " + Line.Locale + ": " + Line.Operands[0] +
                                 " is a form, whose translator has its own Locale; --locale is for a table file");
    return ChangeTable(Line, Err, std::nullopt, [](TTranslatorTable& Translator, const std::string& Name) {
        // The form's root owns the translator: its name keys the lines that
        // Load and Save read and write.
        return Outcome(ShowDialog(Translator.Table(), Translator.Translator().OwnerName), Translator.Table(), Name);
    });
}

} // namespace phrasemill

// phrasemill edit: the editor dialog on the table of a translator of a form
// file.
#include "Commands.h"
#include "TableChange.h"
#include "TableReport.h"

#include <PmlEdit/EditorScript.h>
#include <PmlEdit/ResEditor.h>

#include <QApplication>

#include <cstdlib>
#include <memory>

namespace phrasemill {

int Edit(const TCommandLine& Line, std::ostream& Err)
{
    return ChangeTable(Line, Err, std::nullopt, [](TTranslatorTable& Translator, const std::string& Name) {
        static int argc = 1;
        static char name[] = "phrasemill";
        static char* argv[] = {name, nullptr};
        QApplication application(argc, argv);
        // Scripted runs (tests): the steps and answers come from a file.
        std::unique_ptr<PmlEdit::TEditorScript::TPlayer> player;
        if (const char* script = std::getenv("PHRASEMILL_EDIT_SCRIPT"); script != nullptr && *script != '\0')
            player = PmlEdit::TEditorScript::FromFile(script).Play();
        // The form's root owns the translator: its name keys the lines that
        // Load and Save read and write.
        const bool ok = PmlEdit::ShowEditor(Translator.Table(), Translator.Translator().OwnerName);
        if (player)
            player->Check();
        if (!ok)
            return TChangeOutcome{"edit of " + Name + " cancelled", false};
        return TChangeOutcome{"edited " + Name + ": " + SummaryOf(Translator.Table())};
    });
}

} // namespace phrasemill

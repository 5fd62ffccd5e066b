// phrasemill edit: the editor dialog on a translator of a form file.
#include "Commands.h"
#include "Table.h"
#include "TableChange.h"

#include <PmlEdit/EditorScript.h>

#include <QApplication>

#include <cstdlib>
#include <memory>

namespace phrasemill {

int Edit(const TCommandLine& Line, std::ostream& Err)
{
    return ChangeTable(Line, Err, std::nullopt, [](TLiveTranslator& Live) {
        static int argc = 1;
        static char name[] = "phrasemill";
        static char* argv[] = {name, nullptr};
        QApplication application(argc, argv);
        // Scripted runs (tests): the steps and answers come from a file.
        std::unique_ptr<PmlEdit::TEditorScript::TPlayer> player;
        if (const char* script = std::getenv("PHRASEMILL_EDIT_SCRIPT"); script != nullptr && *script != '\0')
            player = PmlEdit::TEditorScript::FromFile(script).Play();
        Pml::TPhrasemill& translator = Live.Translator();
        const bool ok = translator.ShowEditor();
        if (player)
            player->Check();
        if (!ok)
            return TChangeOutcome{"edit of " + Live.DisplayName() + " cancelled", false};
        return TChangeOutcome{"edited " + Live.DisplayName() + ": " + SummaryOf(translator)};
    });
}

} // namespace phrasemill

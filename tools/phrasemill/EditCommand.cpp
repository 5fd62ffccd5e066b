// phrasemill edit: the editor dialog on a translator of a form file. OK
// writes the table back: into the form (replaced atomically) when the form
// keeps it, into the properties file (SaveTo) when FileName names one.
#include "Commands.h"
#include "FormDocument.h"
#include "LiveTranslator.h"
#include "TranslatorNodes.h"

#include <PmlEdit/EditorScript.h>

#include <QApplication>

#include <cstdlib>
#include <memory>

namespace phrasemill {

int Edit(const TCommandLine& Line)
{
    TFormDocument form(Line.Operands[0]);
    const TTranslatorNode node = SelectTranslator(form.Root(), Line.Component, form.FileName());
    TLiveTranslator live(form.Root(), *node.Node, form.FileName());
    Pml::TPhrasemill& translator = live.Translator();
    const bool inPropertiesFile = !translator.FileName().empty();
    const rtl::TFormObject unchanged = inPropertiesFile ? rtl::TFormObject() : live.WrittenInto(*node.Node);

    static int argc = 1;
    static char name[] = "phrasemill";
    static char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    // Scripted runs (tests): the steps and answers come from a file.
    std::unique_ptr<PmlEdit::TEditorScript::TPlayer> player;
    if (const char* script = std::getenv("PHRASEMILL_EDIT_SCRIPT"); script != nullptr && *script != '\0')
        player = PmlEdit::TEditorScript::FromFile(script).Play();
    const bool ok = translator.ShowEditor();
    if (player)
        player->Check();
    if (!ok)
        return ExitSuccess;
    if (inPropertiesFile) {
        // Where the application reads it: as named when it holds a
        // directory, else beside the form.
        const std::string& file = translator.FileName();
        const std::string::size_type slash = form.FileName().rfind('/');
        translator.SaveTo(file.find('/') != std::string::npos || slash == std::string::npos
                              ? file
                              : form.FileName().substr(0, slash + 1) + file);
        return ExitSuccess;
    }
    const rtl::TFormObject changed = live.WrittenInto(*node.Node);
    if (!(changed == unchanged))
        form.Replace(node.Path, changed);
    return ExitSuccess;
}

} // namespace phrasemill

// TPhrasemill::ShowEditor is declared with the translator, which knows
// nothing of Qt, and defined here: a module that links PmlEdit can open the
// editor on any of its translators.
#include <PmlEdit/ResEditor.h>

#include <Pml/Phrasemill.h>

#include <QApplication>

#include <memory>

namespace Pml {

bool TPhrasemill::ShowEditor()
{
    // A program without a Qt application of its own (a command-line tool)
    // gets one for the time the dialog is open.
    std::unique_ptr<QApplication> application;
    if (QApplication::instance() == nullptr) {
        static int argc = 1;
        static char name[] = "phrasemill";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
    }
    // Freed on every path, also when showing it throws.
    const auto editor = std::make_unique<PmlEdit::TResEditor>(QApplication::activeWindow());
    editor->SetTranslator(this);
    return editor->exec() == PmlEdit::mrOk;
}

} // namespace Pml

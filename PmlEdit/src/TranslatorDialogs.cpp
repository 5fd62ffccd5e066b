// TPhrasemill::ShowEditor and ShowAbout are declared with the translator,
// which knows nothing of Qt, and defined here: a module that links PmlEdit
// can open the editor or the About box on any of its translators. Beside
// them PmlEdit::ShowEditor opens the editor on a table of no translator.
#include <PmlEdit/AboutBox.h>
#include <PmlEdit/ResEditor.h>

#include <Pml/Phrasemill.h>

#include <QApplication>

#include <memory>

namespace {

// A program without a Qt application of its own (a command-line tool) gets
// one for the time a dialog is open; null when it has one.
std::unique_ptr<QApplication> ApplicationWhileOpen()
{
    if (QApplication::instance() != nullptr)
        return nullptr;
    static int argc = 1;
    static char name[] = "phrasemill";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

// The editor, set up by Prepare, shown modally; freed on every path, also
// when showing it throws.
template <class TPrepare>
bool RunEditor(TPrepare&& Prepare)
{
    const std::unique_ptr<QApplication> application = ApplicationWhileOpen();
    const auto editor = std::make_unique<PmlEdit::TResEditor>(QApplication::activeWindow());
    Prepare(*editor);
    return editor->exec() == PmlEdit::mrOk;
}

} // namespace

namespace PmlEdit {

bool ShowEditor(Pml::TTable& Table, std::optional<std::string> OwnerName)
{
    return RunEditor([&](TResEditor& Editor) { Editor.SetTable(&Table, std::move(OwnerName)); });
}

} // namespace PmlEdit

namespace Pml {

bool TPhrasemill::ShowEditor()
{
    return RunEditor([this](PmlEdit::TResEditor& Editor) { Editor.SetTranslator(this); });
}

void TPhrasemill::ShowAbout()
{
    const std::unique_ptr<QApplication> application = ApplicationWhileOpen();
    // The label and the button are the box's children and go with it, on
    // every path.
    const auto box = std::make_unique<PmlEdit::TAboutBox>(QApplication::activeWindow());
    box->exec();
}

} // namespace Pml

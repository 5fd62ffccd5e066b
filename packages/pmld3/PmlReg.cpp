/*
 * Provides the design-time editors for TPhrasemill and registers them. Every editor resolves its
 * component through Translator, which throws for any other class, and then opens the translator's
 * editor dialog, its About box or a file dialog. An editor dialog that reports a change, or a
 * chosen file, marks the form modified. Register binds the property editors to TPhrasemill
 * properties by type and name, then adds the component editor and the palette page.
 */
#include "PmlReg.h"

#include <PmlEdit/FileFilter.h>

#include <Pml/Phrasemill.h>

#include <rtl/StringList.h>
#include <rtl/SysUtils.h>
#include <rtl/WinApi.h>

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

#include <memory>

namespace Pml {

namespace {

// Component must not be null, because its Name goes into the error message when the cast fails.
TPhrasemill* Translator(rtl::TComponent* Component)
{
    auto* translator = dynamic_cast<TPhrasemill*>(Component);
    if (translator == nullptr)
        throw rtl::EConvertError("The component " + Component->Name() + " is no TPhrasemill");
    return translator;
}

} // namespace

// ---------------------------------------------------------------- TResourceEditor

void TResourceEditor::Edit()
{
    // Modified is reported only when ShowEditor returns true, so a cancelled dialog leaves the
    // form unchanged.
    if (Translator(GetComponent(0))->ShowEditor())
        Modified();
}

PmlDesign::TPropertyAttributes TResourceEditor::GetAttributes()
{
    return PmlDesign::paDialog | PmlDesign::paReadOnly;
}

// A fixed text is shown instead of the list's contents.
std::string TResourceEditor::GetValue()
{
    return "[Resource Editor]";
}

// ---------------------------------------------------------------- TResAboutProperty

void TResAboutProperty::Edit()
{
    Translator(GetComponent(0))->ShowAbout();
}

PmlDesign::TPropertyAttributes TResAboutProperty::GetAttributes()
{
    return PmlDesign::paDialog | PmlDesign::paReadOnly;
}

std::string TResAboutProperty::GetValue()
{
    return "(About...)";
}

// ---------------------------------------------------------------- TResFileNameProperty

void TResFileNameProperty::Edit()
{
    TPhrasemill* translator = Translator(GetComponent(0));
    // Freed on every path. Qt's own dialog, not the desktop's, so that it
    // looks and behaves the same everywhere the host runs.
    const auto dialog = std::make_unique<QFileDialog>(QApplication::activeWindow());
    dialog->setObjectName("OpenDialog");
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(PmlEdit::QtNameFilters("Dictionary file (*.txt)|*.txt"));
    dialog->setWindowTitle("Select a dictionary file");
    dialog->setDefaultSuffix("txt");
    // Preselects the current file name so the dialog opens on it.
    dialog->selectFile(QString::fromStdString(translator->FileName()));
    // A cancel or an empty selection leaves the file name and the modified state untouched.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return;
    translator->SetFileName(dialog->selectedFiles().front().toStdString());
    Modified();
}

PmlDesign::TPropertyAttributes TResFileNameProperty::GetAttributes()
{
    // Unlike the other two editors this one has no paReadOnly, so the name can still be typed as a
    // string.
    return PmlDesign::paDialog;
}

// ---------------------------------------------------------------- TPhrasemillEditor

void TPhrasemillEditor::ExecuteVerb(int Index)
{
    // The indexes match GetVerb and GetVerbCount; any other index does nothing.
    switch (Index) {
    case 0:
        // Designer can be null, so it is checked before the form is marked modified.
        if (Translator(Component())->ShowEditor() && Designer() != nullptr)
            Designer()->Modified();
        break;
    case 1:
        Translator(Component())->ShowAbout();
        break;
    case 2:
        // A help program that cannot be started is no error worth a word.
        static_cast<void>(WinExec(HelpCommandLine, rtl::SW_HIDE));
        break;
    default:
        break;
    }
}

std::string TPhrasemillEditor::GetVerb(int Index)
{
    switch (Index) {
    case 0:
        return "Resource Translation Editor";
    case 1:
        return "About Phrasemill";
    case 2:
        return "Help Contents";
    default:
        // An index out of range yields an empty verb.
        return {};
    }
}

int TPhrasemillEditor::GetVerbCount()
{
    // Must equal the number of cases handled in GetVerb and ExecuteVerb.
    return 3;
}

// ---------------------------------------------------------------- Register

void Register()
{
    using namespace PmlDesign;
    // Translations and ResStrings are matched by their TStrings type; About and FileName are
    // matched by the string type.
    const rtl::TTypeInfo strings = ClassTypeInfo(&rtl::TStrings::StaticClassInfo);
    const rtl::TClassInfo* phrasemill = &TPhrasemill::StaticClassInfo();
    RegisterPropertyEditor(strings, phrasemill, "Translations",
                           PropertyEditorClass<TResourceEditor>("TResourceEditor"));
    RegisterPropertyEditor(strings, phrasemill, "ResStrings", PropertyEditorClass<TResourceEditor>("TResourceEditor"));
    RegisterPropertyEditor(rtl::StringType(), phrasemill, "About",
                           PropertyEditorClass<TResAboutProperty>("TResAboutProperty"));
    RegisterPropertyEditor(rtl::StringType(), phrasemill, "FileName",
                           PropertyEditorClass<TResFileNameProperty>("TResFileNameProperty"));
    RegisterComponentEditor(*phrasemill, ComponentEditorClass<TPhrasemillEditor>("TPhrasemillEditor"));
    // Places the translator on the Corvane palette page.
    RegisterComponents("Corvane", {phrasemill});
}

} // namespace Pml

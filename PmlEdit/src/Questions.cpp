/*
 * Routes every question the editor puts to the user through one current TQuestions answerer, which
 * defaults to Qt's own dialogs. A TQuestionsScope swaps in another answerer for its lifetime and
 * restores the previous one afterwards, so scopes nest. TScriptedQuestions answers from a queue of
 * prepared answers and checks each one against the kind of question asked. It records the first
 * mismatch so it can still be reported after the thrown exception has been caught elsewhere.
 */
#include <PmlEdit/Questions.h>

#include <PmlEdit/FileFilter.h>

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>

#include <stdexcept>

namespace PmlEdit {

namespace {

// Qt's own dialogs, parented to the window that has the focus so they stay
// above the editor.
class TQtQuestions : public TQuestions {
public:
    int MessageDlg(const QString& Text, TMsgDlgType Type, unsigned Buttons) override
    {
        QMessageBox::StandardButtons buttons;
        // Only the buttons named in the flags are shown; mtInformation keeps the default icon and
        // title.
        if (Buttons & mbYes)
            buttons |= QMessageBox::Yes;
        if (Buttons & mbNo)
            buttons |= QMessageBox::No;
        if (Buttons & mbOK)
            buttons |= QMessageBox::Ok;
        QMessageBox::Icon icon = QMessageBox::Information;
        QString title = QStringLiteral("Information");
        switch (Type) {
        case TMsgDlgType::mtWarning:
            icon = QMessageBox::Warning;
            title = QStringLiteral("Warning");
            break;
        case TMsgDlgType::mtError:
            icon = QMessageBox::Critical;
            title = QStringLiteral("Error");
            break;
        case TMsgDlgType::mtConfirmation:
            icon = QMessageBox::Question;
            title = QStringLiteral("Confirm");
            break;
        case TMsgDlgType::mtInformation:
            break;
        }
        QMessageBox box(icon, title, Text, buttons, QApplication::activeWindow());
        // Any other way out, such as closing the box, reads as mrCancel.
        switch (box.exec()) {
        case QMessageBox::Yes:
            return mrYes;
        case QMessageBox::No:
            return mrNo;
        case QMessageBox::Ok:
            return mrOk;
        default:
            return mrCancel;
        }
    }

    bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value) override
    {
        bool confirmed = false;
        // Value is the starting text and is overwritten only on confirmation, so a cancelled query
        // leaves it unchanged.
        const QString text =
            QInputDialog::getText(QApplication::activeWindow(), Caption, Prompt, QLineEdit::Normal, Value, &confirmed);
        if (confirmed)
            Value = text;
        return confirmed;
    }

    bool ExecuteOpen(TFileDialog& Dialog) override { return Execute(Dialog, QFileDialog::AcceptOpen); }

    bool ExecuteSave(TFileDialog& Dialog) override { return Execute(Dialog, QFileDialog::AcceptSave); }

    bool ExecuteFont(TFontDialog& Dialog) override
    {
        bool confirmed = false;
        const QFont font = QFontDialog::getFont(&confirmed, Dialog.Font, QApplication::activeWindow());
        if (confirmed)
            Dialog.Font = font;
        return confirmed;
    }

private:
    static bool Execute(TFileDialog& Dialog, QFileDialog::AcceptMode Mode)
    {
        QFileDialog dialog(QApplication::activeWindow(), Dialog.Title);
        dialog.setAcceptMode(Mode);
        dialog.setFileMode(QFileDialog::AnyFile); // a missing file is the command's to report
        dialog.setNameFilters(QtNameFilters(Dialog.Filter));
        if (!Dialog.FileName.isEmpty())
            dialog.selectFile(Dialog.FileName);
        // Cancelling, or accepting with no file chosen, leaves Dialog.FileName unchanged.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        Dialog.FileName = dialog.selectedFiles().front();
        return true;
    }
};

TQtQuestions QtQuestions;
// Questions() starts out answered by the Qt dialogs until a scope replaces them.
TQuestions* Current = &QtQuestions;

QString KindName(const TScriptedQuestions::TAnswer& Answer)
{
    // Names the alternative Answer holds, by its index in TAnswer; used only to build mismatch
    // messages.
    switch (Answer.index()) {
    case 0:
        return QStringLiteral("message");
    case 1:
        return QStringLiteral("input");
    case 2:
        return QStringLiteral("file");
    default:
        return QStringLiteral("font");
    }
}

} // namespace

TQuestions& Questions()
{
    return *Current;
}

// Remembers the answerer in force so the destructor can put it back; this holds only when scopes
// end in the reverse order of their start.
TQuestionsScope::TQuestionsScope(TQuestions& Answerer) : FPrevious(Current)
{
    Current = &Answerer;
}

TQuestionsScope::~TQuestionsScope()
{
    Current = FPrevious;
}

void TScriptedQuestions::Mismatch(const QString& What)
{
    const std::string message = What.toStdString();
    // Only the first mismatch is kept. The exception may be swallowed by the editor's own error
    // handling, so Check reads the message from here instead.
    if (FFirstMismatch.empty())
        FFirstMismatch = message;
    throw EScriptMismatch(message);
}

template <class TKind>
TKind TScriptedQuestions::Next(const QString& Question)
{
    // Every question is recorded, even one that then fails.
    FAsked.push_back(Question);
    // An empty queue fails before the kind is checked; a wrong kind fails without using up the
    // answer.
    if (FAnswers.empty())
        Mismatch("no scripted answer left for " + Question);
    if (!std::holds_alternative<TKind>(FAnswers.front()))
        Mismatch("the next scripted answer is a " + KindName(FAnswers.front()) + " answer, not one for " + Question);
    TKind answer = std::get<TKind>(FAnswers.front());
    FAnswers.pop_front();
    return answer;
}

int TScriptedQuestions::MessageDlg(const QString& Text, TMsgDlgType, unsigned Buttons)
{
    const int result = Next<TMessageAnswer>("message: " + Text).Result;
    // The scripted button must be one the message offers. A Yes scripted for an OK-only message is
    // a mismatch, even though the answer has already been taken from the queue.
    const bool offered = (result == mrYes && (Buttons & mbYes)) || (result == mrNo && (Buttons & mbNo)) ||
                         (result == mrOk && (Buttons & mbOK));
    if (!offered)
        Mismatch("the scripted button is not offered by message: " + Text);
    return result;
}

bool TScriptedQuestions::InputQuery(const QString& Caption, const QString&, QString& Value)
{
    // The question is identified by its caption alone; the prompt plays no part.
    const TInputAnswer answer = Next<TInputAnswer>("input: " + Caption);
    if (answer.Confirm)
        Value = answer.Value;
    return answer.Confirm;
}

bool TScriptedQuestions::ExecuteOpen(TFileDialog& Dialog)
{
    const TFileAnswer answer = Next<TFileAnswer>("open: " + Dialog.Title);
    if (answer.Confirm)
        Dialog.FileName = answer.FileName;
    return answer.Confirm;
}

bool TScriptedQuestions::ExecuteSave(TFileDialog& Dialog)
{
    const TFileAnswer answer = Next<TFileAnswer>("save: " + Dialog.Title);
    if (answer.Confirm)
        Dialog.FileName = answer.FileName;
    return answer.Confirm;
}

bool TScriptedQuestions::ExecuteFont(TFontDialog& Dialog)
{
    const TFontAnswer answer = Next<TFontAnswer>(QStringLiteral("font"));
    if (answer.Confirm)
        Dialog.Font = answer.Font;
    return answer.Confirm;
}

} // namespace PmlEdit

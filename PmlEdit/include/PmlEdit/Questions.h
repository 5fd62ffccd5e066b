// The one seam through which the editor asks the user anything: message
// dialogs with Yes and No, the input query, the file dialogs and the font
// dialog. By default Qt's own dialogs answer; tests and scripted runs install
// a TScriptedQuestions for as long as a TQuestionsScope lives.
#pragma once

#include <Pml/Visibility.h>

#include <QFont>
#include <QString>

#include <deque>
#include <string>
#include <variant>
#include <vector>

namespace PmlEdit {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

// Button sets of MessageDlg.
enum TMsgDlgButton : unsigned { mbYes = 1, mbNo = 2, mbOK = 4 };

// Results of the dialogs, with the classic numbers.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// The state one file dialog keeps while the editor is open: the title set for
// the command, the filter, and the file name last chosen (offered again).
struct TFileDialog {
    QString Title;
    QString Filter;
    QString FileName;
};

// The state of the font dialog: the font shown and, on confirmation, chosen.
struct TFontDialog {
    QFont Font;
};

class PML_HIDDEN TQuestions {
public:
    virtual ~TQuestions() = default;
    // A modal message with the buttons of the set Buttons (TMsgDlgButton);
    // returns the TModalResult of the button pressed.
    virtual int MessageDlg(const QString& Text, TMsgDlgType Type, unsigned Buttons) = 0;
    // Asks for one line of text; Value holds the initial text and, on True,
    // the confirmed one.
    virtual bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value) = 0;
    // Let the user choose a file to open or to save; on True Dialog.FileName
    // is the choice.
    virtual bool ExecuteOpen(TFileDialog& Dialog) = 0;
    virtual bool ExecuteSave(TFileDialog& Dialog) = 0;
    // Let the user choose a font; on True Dialog.Font is the choice.
    virtual bool ExecuteFont(TFontDialog& Dialog) = 0;
};

// The answerer in force: the innermost TQuestionsScope's, else Qt's dialogs.
PML_HIDDEN TQuestions& Questions();

// Installs Answerer for the scope's lifetime; scopes nest.
class PML_HIDDEN TQuestionsScope {
public:
    explicit TQuestionsScope(TQuestions& Answerer);
    ~TQuestionsScope();
    TQuestionsScope(const TQuestionsScope&) = delete;
    TQuestionsScope& operator=(const TQuestionsScope&) = delete;

private:
    TQuestions* FPrevious;
};

// Answers from a script, in order, and records every question asked. A
// question whose kind does not match the next answer, or that finds the
// script empty, throws EScriptMismatch: a test then fails with the question
// it did not expect instead of hanging on a real dialog.
class PML_HIDDEN TScriptedQuestions : public TQuestions {
public:
    struct TMessageAnswer {
        int Result;
    };
    struct TInputAnswer {
        bool Confirm;
        QString Value;
    };
    struct TFileAnswer {
        bool Confirm;
        QString FileName;
    };
    struct TFontAnswer {
        bool Confirm;
        QFont Font;
    };
    using TAnswer = std::variant<TMessageAnswer, TInputAnswer, TFileAnswer, TFontAnswer>;

    class EScriptMismatch : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    TScriptedQuestions& Answer(TAnswer Next)
    {
        FAnswers.push_back(std::move(Next));
        return *this;
    }
    TScriptedQuestions& Yes() { return Answer(TMessageAnswer{mrYes}); }
    TScriptedQuestions& No() { return Answer(TMessageAnswer{mrNo}); }
    TScriptedQuestions& Ok() { return Answer(TMessageAnswer{mrOk}); }
    TScriptedQuestions& Input(QString Value) { return Answer(TInputAnswer{true, std::move(Value)}); }
    TScriptedQuestions& CancelInput() { return Answer(TInputAnswer{false, {}}); }
    TScriptedQuestions& File(QString Name) { return Answer(TFileAnswer{true, std::move(Name)}); }
    TScriptedQuestions& CancelFile() { return Answer(TFileAnswer{false, {}}); }
    TScriptedQuestions& Font(QFont Chosen) { return Answer(TFontAnswer{true, std::move(Chosen)}); }
    TScriptedQuestions& CancelFont() { return Answer(TFontAnswer{false, {}}); }

    // Every question asked so far, as "kind: text" (the message's text, the
    // query's caption, the file dialog's title, "font").
    const std::vector<QString>& Asked() const { return FAsked; }
    int Unanswered() const { return static_cast<int>(FAnswers.size()); }
    // The first mismatch thrown, kept because the dialog reports a failed
    // handler as a message instead of passing the exception on; empty when
    // every question found its answer.
    const std::string& FirstMismatch() const { return FFirstMismatch; }

    int MessageDlg(const QString& Text, TMsgDlgType Type, unsigned Buttons) override;
    bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value) override;
    bool ExecuteOpen(TFileDialog& Dialog) override;
    bool ExecuteSave(TFileDialog& Dialog) override;
    bool ExecuteFont(TFontDialog& Dialog) override;

private:
    template <class TKind>
    TKind Next(const QString& Question);

    [[noreturn]] void Mismatch(const QString& What);

    std::deque<TAnswer> FAnswers;
    std::vector<QString> FAsked;
    std::string FFirstMismatch;
};

} // namespace PmlEdit

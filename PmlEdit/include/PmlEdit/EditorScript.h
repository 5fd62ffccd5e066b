// A script of steps played on the next editor dialog that opens, for scripted
// runs of programs that open the editor (phrasemill edit reads one from the
// file named by PHRASEMILL_EDIT_SCRIPT) and for their tests. One step a line;
// empty lines and lines starting with '#' are skipped:
//
//   row ORIGINAL     make the row with exactly that original current and selected
//   type TEXT        type TEXT into the translation memo (\n is Enter)
//   page NAME        show the notebook page with that caption
//   click NAME       click the button with that object name (BtnOK, BtnNew ...)
//   key NAME         press PageDown, PageUp, Insert, Delete or Escape in the
//                    control that has the focus
//
// and the answers to the questions the dialog asks, in the order asked:
//
//   yes | no | ok    a message dialog's button
//   input TEXT       confirm the input query with TEXT; "input-cancel" cancels
//   file NAME        choose NAME in a file dialog; "file-cancel" cancels
//
// A QApplication must exist when Play is called. Steps run once the dialog
// is shown; a script that ends with the dialog
// still open closes it with Cancel's close control (nothing written).
#pragma once

#include <PmlEdit/Questions.h>

#include <Pml/Visibility.h>

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace PmlEdit {

class PML_HIDDEN TEditorScript {
public:
    // Throws std::runtime_error naming the file and line of a step it does
    // not know.
    static TEditorScript Parse(const std::string& Text, const std::string& FileName);
    static TEditorScript FromFile(const std::string& FileName);

    // Answers the dialog's questions and plays the steps on the next editor
    // dialog shown while the returned object lives.
    class TPlayer;
    std::unique_ptr<TPlayer> Play() const;

    struct TStep {
        std::string Verb;
        QString Argument;
        int Line;
    };

private:
    std::vector<TStep> FSteps;
    TScriptedQuestions FAnswers;
    std::string FFileName;
};

class PML_HIDDEN TEditorScript::TPlayer {
public:
    TPlayer(const std::vector<TStep>& Steps, const TScriptedQuestions& Answers, std::string FileName);
    ~TPlayer();
    TPlayer(const TPlayer&) = delete;
    TPlayer& operator=(const TPlayer&) = delete;

    // After the dialog closed: throws std::runtime_error for a step that
    // failed (file and line) or answers the dialog never asked for.
    void Check() const;

private:
    class TWatcher;
    const std::string& FileNameOf() const;
    TScriptedQuestions FAnswers;
    TQuestionsScope FScope;
    std::unique_ptr<TWatcher> FWatcher;
    std::string FFileName;
};

} // namespace PmlEdit

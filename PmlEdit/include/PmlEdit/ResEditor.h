// TResEditor: the modal dialog in which a developer edits the translation
// table of one translator, or a table apart from any translator (a tool's,
// such as phrasemill edit's). It is the view over a TWorkingCopy
// (WorkingCopy.h): when shown it copies the table into it, every command
// acts on that copy, and OK writes it back only when something changed.
//
// While the dialog exists GlobalTranslation is off, so strings loaded
// meanwhile (the module strings of the VCL page) come back untranslated.
//
// The layout comes from ResEditor.ui; the controls keep the names of the
// form as Qt object names, by which tests and scripts find them. Every
// question to the user goes through PmlEdit::Questions() (Questions.h).
#pragma once

#include <PmlEdit/CodePageText.h>
#include <PmlEdit/Questions.h>
#include <PmlEdit/SortedTextModel.h>
#include <PmlEdit/WorkingCopy.h>

#include <Pml/Phrasemill.h>
#include <Pml/Visibility.h>

#include <rtl/Types.h>

#include <QDialog>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace Ui {
class TResEditor;
}

namespace PmlEdit {

class PML_HIDDEN TResEditor : public QDialog {
public:
    // FormCreate: saves GlobalTranslation and turns it off. CodePage is the
    // system code page the texts are in (GetACP by default).
    explicit TResEditor(QWidget* Parent = nullptr, unsigned CodePage = DefaultCodePage());
    // FormDestroy: puts GlobalTranslation back.
    ~TResEditor() override;

    // The translator to edit; set right after creation, before showing. Not
    // owned.
    void SetTranslator(Pml::TPhrasemill* Translator)
    {
        FTranslator = Translator;
        FTable = nullptr;
    }
    Pml::TPhrasemill* Translator() const { return FTranslator; }
    // Or a table that belongs to no translator, set the same way; OwnerName
    // keys its lines in a properties file (Load and Save), none when it has
    // no owner. Not owned.
    void SetTable(Pml::TTable* Table, std::optional<std::string> OwnerName)
    {
        FTranslator = nullptr;
        FTable = Table;
        FOwnerName = std::move(OwnerName);
    }

    // The state the file and font dialogs keep while the editor is open.
    TFontDialog FontDialog1;
    TFileDialog OpenDialog1;
    TFileDialog SaveDialog1;

    // --- the working copy and the view's state, as tests and callers see them ---
    const TWorkingCopy& WorkingCopy() const { return FWorkingCopy; }
    // The strings of the module chosen on the VCL page.
    const TSortedTextModel& ModuleStrRows() const { return *FModuleStrModel; }
    // The current row of ResList, -1 for none.
    int ResListItemIndex() const;
    void SetResListItemIndex(int Row);
    bool ResListSelected(int Row) const;
    void SetResListSelected(int Row, bool Value);
    int ResListSelCount() const;
    // GroupReadingOrder.ItemIndex: 0 right to left, 1 left to right; any
    // other value checks neither choice.
    int ReadingOrderIndex() const { return FReadingOrderIndex; }
    void SetReadingOrderIndex(int Value);
    unsigned CodePage() const { return FText.CodePage(); }
    const TCodePageText& Text() const { return FText; }

    // --- handlers, named after control and event ---
    // Called directly they throw what fails inside (file errors, list
    // errors); run by the controls, the failure is shown as an error message
    // and the dialog stays open.
    void FormShow();
    void ResListClick();
    void EdtTranslationExit();
    void BtnNewClick();
    void BtnRemoveClick();
    void BtnOKClick();
    void BtnCancelClick();
    void ResNotebookChange(int NewIndex);
    void ModuleListClick();
    void BtnIncludeClick();
    void BtnTranslateClick();
    void BtnExportClick();
    void BtnLoadClick();
    void BtnSaveClick();
    void CkxMoveClick();
    void BtnEditFontClick();
    void BtnDisplayFontClick();
    void GroupReadingOrderClick();
    // Key handlers with the key code of Qt::Key; they run before the control
    // handles the key. They return true when they took the key for
    // themselves (Esc in the memo; Insert and Delete in the list).
    bool ResListKeyDown(int Key);
    bool EdtTranslationKeyDown(int Key);

    static unsigned DefaultCodePage();

protected:
    void showEvent(QShowEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Runs a handler for Qt (Guarded.h): what it throws is shown as an error
    // message and the dialog stays open.
    void RunGuarded(const std::function<void()>& Handler);
    // A handler as a slot that runs guarded.
    std::function<void()> GuardedSlot(void (TResEditor::*Handler)());
    void ReportError(const std::exception& Error);

    void UpdateModuleList();
    void GetResStrings(rtl::HINSTANCE Module);
    void RemoveSelection();
    void ApplySettings();
    void ApplyReadingOrderKeyRule();
    // PageDown (+1) and PageUp (-1) in the memo.
    void MoveToRow(int Direction);
    // After the rows changed under the memo: the row that was current stays
    // current when it is still there, and the memo shows its text again.
    void BringMemoInStep(const std::optional<std::string>& CurrentOriginal);
    std::optional<std::string> CurrentOriginal() const;
    // Runs Action, which may change the rows under the list, without taking
    // the list's moves for clicks; brings the memo in step when Action
    // returns true (the rows changed) or fails.
    void ChangeRows(const std::function<bool()>& Action);
    // The shared sequence of the four file commands: the file dialog, then
    // the command on the working copy.
    void RunFileCommand(TWorkingCopy::TFileCommand Command);
    bool RefuseWithoutOwner();

    std::unique_ptr<Ui::TResEditor> FUi;
    TCodePageText FText;
    TWorkingCopy FWorkingCopy;
    TSortedTextModel* FModuleStrModel;

    // --- the dialog's private fields ---
    // The text the current row had when it was chosen (Esc puts it back).
    std::string FOldTranslation;
    bool FSavedGlobalTranslation;
    Pml::TPhrasemill* FTranslator = nullptr;
    Pml::TTable* FTable = nullptr;
    std::optional<std::string> FOwnerName;
    // Set while the dialog itself moves the list's current row, so the
    // selection model's report of the move does not run ResListClick again.
    bool FMovingRows = false;

    int FReadingOrderIndex = 1;
    bool FShown = false;
    // The original whose text the memo shows; a commit writes only there.
    std::optional<std::string> FMemoOriginal;
    // The row of ModuleList that was current when the mouse went down, so a
    // click on that row scans it again and a click that changes the row
    // scans once.
    int FModuleRowAtPress = -1;
};

// Opens the editor modally on Table, which belongs to no translator, and
// returns true exactly when it closed with OK; OK writes the edited copy back
// into Table when something changed. OwnerName keys the table's lines in a
// properties file (Load and Save); without one they are refused as for a
// translator without an owner. A program without a QApplication gets one
// for the time the dialog is open. TPhrasemill::ShowEditor is the same on a
// translator.
PML_HIDDEN bool ShowEditor(Pml::TTable& Table, std::optional<std::string> OwnerName);

} // namespace PmlEdit

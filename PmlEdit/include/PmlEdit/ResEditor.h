// TResEditor: the modal dialog in which a developer edits the translation
// table of one translator. It never edits the translator directly: when shown
// it copies the table into a working copy (the rows of ResList, each with the
// index of its text in FWorkTranslations), every command acts on that copy,
// and OK writes it back only when something changed.
//
// While the dialog exists GlobalTranslation is off, so strings loaded
// meanwhile (the module strings of the VCL page) come back untranslated.
//
// The layout comes from ResEditor.ui; the controls keep the names of the
// form as member names and as Qt object names. Every question to the user
// goes through PmlEdit::Questions() (Questions.h).
#pragma once

#include <PmlEdit/CodePageText.h>
#include <PmlEdit/Questions.h>
#include <PmlEdit/SortedTextModel.h>

#include <Pml/Phrasemill.h>
#include <Pml/Visibility.h>

#include <rtl/StringList.h>
#include <rtl/Types.h>

#include <QDialog>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListView;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTextEdit;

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
    void SetTranslator(Pml::TPhrasemill* Translator) { FTranslator = Translator; }
    Pml::TPhrasemill* Translator() const { return FTranslator; }

    // --- the form's controls, in the form's order ---
    QPushButton* BtnOK;
    QPushButton* BtnCancel;
    QTabWidget* ResNotebook;
    QFrame* Bevel1;
    QLabel* LblTot;
    QLabel* LblNrOfTranslations;
    QCheckBox* CkxMove;
    QGroupBox* GroupEditFont;
    QLabel* LblEditFont;
    QPushButton* BtnEditFont;
    QGroupBox* GroupDisplayFont;
    QLabel* LblDisplayFont;
    QPushButton* BtnDisplayFont;
    QGroupBox* GroupReadingOrder;
    QPushButton* BtnTranslate;
    QPushButton* BtnLoad;
    QPushButton* BtnSave;
    QLabel* LblResList;
    QListView* ResList;
    QLabel* LblTranslation;
    QTextEdit* EdtTranslation;
    TFontDialog FontDialog1;
    QPushButton* BtnRemove;
    QListWidget* ModuleList;
    QLabel* LblResModules;
    QPushButton* BtnInclude;
    QListView* ModuleStrList;
    QLabel* LblModuleResStr;
    QLabel* LblStringsLocalized;
    QLabel* LblLocalized;
    TFileDialog OpenDialog1;
    TFileDialog SaveDialog1;
    QGroupBox* GroupFarEastern;
    QLabel* Label1;
    QPushButton* BtnNew;
    QLabel* LblTranslate;
    QLabel* LblExport;
    QFrame* Bevel4;
    QLabel* LblLoad;
    QFrame* Bevel5;
    QLabel* LblSave;
    QPushButton* BtnExport;
    // The two choices of GroupReadingOrder: index 0 and index 1.
    QRadioButton* GroupReadingOrderItem0;
    QRadioButton* GroupReadingOrderItem1;

    // --- the working copy, as tests and callers see it ---
    bool Modified() const { return FModified; }
    const rtl::TStringList& WorkTranslations() const { return *FWorkTranslations; }
    const TSortedTextModel& ResListRows() const { return *FResListModel; }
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
    // Handler wrapped for Qt: an exception ends the handler and is shown as
    // an error message; the dialog stays open.
    std::function<void()> Guarded(std::function<void()> Handler);
    void ReportError(const std::exception& Error);

    void GetTranslatorProps();
    void UpdateModuleList();
    void GetResStrings(rtl::HINSTANCE Module);
    void RemoveSelection();
    void PackTranslations();
    void ApplySettings();
    void ApplyReadingOrderKeyRule();
    // PageDown (+1) and PageUp (-1) in the memo.
    void MoveToRow(int Direction);
    // After the rows changed under the memo: the row that was current stays
    // current when it is still there, and the memo shows its text again.
    void BringMemoInStep(const std::optional<std::string>& CurrentOriginal);
    std::optional<std::string> CurrentOriginal() const;
    // The working copy handed to a translator, rows in the ordinal order its
    // lookups need, and taken back from one.
    void HandOver(Pml::TPhrasemill& Target) const;
    void TakeBack(const Pml::TPhrasemill& Source);
    // The shared sequence of the four file commands. Returns the operation's
    // result, or false when the file dialog was cancelled.
    enum class TFileCommand { Translate, Export, Load, Save };
    void RunFileCommand(TFileCommand Command);
    bool RefuseWithoutOwner();

    // Memo text <-> bytes: lines joined by CR LF in the bytes.
    QString MemoText(std::string_view Bytes) const;
    std::string MemoBytes(const QString& Text) const;
    std::string_view WorkText(int Index) const;

    std::unique_ptr<Ui::TResEditor> FUi;
    TCodePageText FText;
    TSortedTextModel* FResListModel;
    TSortedTextModel* FModuleStrModel;

    // --- the dialog's private fields ---
    bool FModified = false;
    std::string FOldTranslation;
    bool FSavedGlobalTranslation;
    Pml::TPhrasemill* FTranslator = nullptr;
    std::unique_ptr<rtl::TStringList> FWorkTranslations;

    int FReadingOrderIndex = 1;
    bool FShown = false;
    // The original whose text the memo shows; a commit writes only there.
    std::optional<std::string> FMemoOriginal;
    // The row of ModuleList that was current when the mouse went down, so a
    // click on that row scans it again and a click that changes the row
    // scans once.
    int FModuleRowAtPress = -1;
};

} // namespace PmlEdit

/*
 * The editor dialog: it shows a TWorkingCopy's rows in a list, edits the current row's text in a
 * memo, and runs the working copy's commands from buttons. Every slot runs through RunGuarded, so
 * an exception ends the handler and becomes an error message while the dialog stays open. The
 * memo's text is committed when the memo loses focus, the page changes, the row moves, or OK or
 * Cancel is pressed. FMemoOriginal ties the memo to the original it was loaded for. The working
 * copy opens on first show, and options go through TEditorSettings.
 */
#include <PmlEdit/ResEditor.h>

#include "ui_ResEditor.h"

#include <PmlEdit/BusyCursor.h>
#include <PmlEdit/EditorSettings.h>
#include <PmlEdit/Guarded.h>

#include <Pml/Interception.h>

#include <rtl/ModuleFiles.h>
#include <rtl/Modules.h>
#include <rtl/WinApi.h>

#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QTextBlock>

namespace PmlEdit {

namespace {

// Form.Font.Height = -13: a character height of 13 pixels.
QFont FormFont(bool Bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    font.setBold(Bold);
    return font;
}

void SetMemoAlignment(QTextEdit* Memo, Qt::Alignment Alignment)
{
    QTextOption option = Memo->document()->defaultTextOption();
    option.setAlignment(Alignment);
    Memo->document()->setDefaultTextOption(option);
}

// Sets a flag for the scope's lifetime.
class TFlagScope {
public:
    // Restores the previous value rather than false, so nested scopes on the same flag keep it set
    // until the outermost one ends.
    explicit TFlagScope(bool& Flag) : FFlag(Flag), FOld(Flag) { Flag = true; }
    ~TFlagScope() { FFlag = FOld; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
    bool FOld;
};

// The lists' fixed item height of 16 pixels.
class TFixedHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Item) const override
    {
        // Keeps the width the style asks for; only the height is fixed.
        return {QStyledItemDelegate::sizeHint(Option, Item).width(), 16};
    }
};

} // namespace

unsigned TResEditor::DefaultCodePage()
{
    // The system's ANSI code page, from the platform API.
    return ::GetACP();
}

// GlobalTranslation is saved here before being switched off; the destructor stores the saved value
// back.
TResEditor::TResEditor(QWidget* Parent, unsigned CodePage)
    : QDialog(Parent), FUi(std::make_unique<Ui::TResEditor>()), FText(CodePage), FWorkingCopy(FText),
      FSavedGlobalTranslation(Pml::GlobalTranslation.load())
{
    // FormCreate
    Pml::GlobalTranslation.store(false);

    FUi->setupUi(this);

    // The fixed size of a dialog border, Arial -13 everywhere, two bold
    // labels; no default button, so Enter stays in the memo.
    setFixedSize(493, 375);
    setFont(FormFont());
    FUi->LblNrOfTranslations->setFont(FormFont(true));
    FUi->LblStringsLocalized->setFont(FormFont(true));
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // A memo selection stays visible without the focus.
    QPalette memoPalette = FUi->EdtTranslation->palette();
    memoPalette.setColor(QPalette::Inactive, QPalette::Highlight,
                         memoPalette.color(QPalette::Active, QPalette::Highlight));
    memoPalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         memoPalette.color(QPalette::Active, QPalette::HighlightedText));
    FUi->EdtTranslation->setPalette(memoPalette);
    QPalette facePalette = FUi->ModuleStrList->palette();
    // The module strings list takes the button face colour as its background, the same colour
    // ResListClick gives the disabled memo.
    facePalette.setColor(QPalette::Base, facePalette.color(QPalette::Button));
    FUi->ModuleStrList->setPalette(facePalette);

    // Both file dialogs share one filter; Questions turns it into Qt's form when a dialog is
    // shown.
    OpenDialog1.Filter = SaveDialog1.Filter = QStringLiteral("Dictionary (*.txt)|*.txt|All files (*.txt)|*.*");

    // The list shows the working copy's own model, so a row number in the list is a row number in
    // FWorkingCopy.
    FUi->ResList->setModel(&FWorkingCopy.Rows());
    // Owned by the dialog as its Qt parent.
    FModuleStrModel = new TSortedTextModel(FText, this);
    FUi->ModuleStrList->setModel(FModuleStrModel);
    FUi->ModuleStrList->setSelectionMode(QAbstractItemView::SingleSelection);
    for (QAbstractItemView* list :
         {static_cast<QAbstractItemView*>(FUi->ResList), static_cast<QAbstractItemView*>(FUi->ModuleList),
          static_cast<QAbstractItemView*>(FUi->ModuleStrList)})
        list->setItemDelegate(new TFixedHeightDelegate(list));

    connect(FUi->BtnOK, &QPushButton::clicked, this, GuardedSlot(&TResEditor::BtnOKClick));
    connect(FUi->BtnCancel, &QPushButton::clicked, this, GuardedSlot(&TResEditor::BtnCancelClick));
    connect(FUi->BtnNew, &QPushButton::clicked, this, GuardedSlot(&TResEditor::BtnNewClick));
    connect(FUi->BtnRemove, &QPushButton::clicked, this, GuardedSlot(&TResEditor::BtnRemoveClick));
    connect(FUi->BtnInclude, &QPushButton::clicked, this, GuardedSlot(&TResEditor::BtnIncludeClick));
    connect(FUi->BtnTranslate, &QPushButton::clicked, this, GuardedSlot(&TResEditor::BtnTranslateClick));
    connect(FUi->BtnExport, &QPushButton::clicked, this, GuardedSlot(&TResEditor::BtnExportClick));
    connect(FUi->BtnLoad, &QPushButton::clicked, this, GuardedSlot(&TResEditor::BtnLoadClick));
    connect(FUi->BtnSave, &QPushButton::clicked, this, GuardedSlot(&TResEditor::BtnSaveClick));
    connect(FUi->BtnEditFont, &QPushButton::clicked, this, GuardedSlot(&TResEditor::BtnEditFontClick));
    connect(FUi->BtnDisplayFont, &QPushButton::clicked, this, GuardedSlot(&TResEditor::BtnDisplayFontClick));
    connect(FUi->CkxMove, &QCheckBox::clicked, this, GuardedSlot(&TResEditor::CkxMoveClick));
    // Each radio button sets the index itself before the shared handler applies and stores it.
    connect(FUi->GroupReadingOrderItem0, &QRadioButton::clicked, this, [this] {
        RunGuarded([this] {
            FReadingOrderIndex = 0;
            GroupReadingOrderClick();
        });
    });
    connect(FUi->GroupReadingOrderItem1, &QRadioButton::clicked, this, [this] {
        RunGuarded([this] {
            FReadingOrderIndex = 1;
            GroupReadingOrderClick();
        });
    });
    connect(FUi->ResNotebook, &QTabWidget::currentChanged, this,
            [this](int Index) { RunGuarded([this, Index] { ResNotebookChange(Index); }); });
    // Current-row changes made by the code run with FMovingRows set and are skipped here; the code
    // calls ResListClick itself where it needs it.
    connect(FUi->ResList->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!FMovingRows)
            RunGuarded([this] { ResListClick(); });
    });
    // currentRowChanged misses a click on the row that is already current. The clicked handler
    // covers that case, but only when the row was already current at the press, so a click that
    // changes the row does not load the strings twice.
    connect(FUi->ModuleList, &QListWidget::currentRowChanged, this, GuardedSlot(&TResEditor::ModuleListClick));
    connect(FUi->ModuleList, &QListWidget::clicked, this, [this](const QModelIndex& Item) {
        if (Item.row() == FModuleRowAtPress)
            RunGuarded([this] { ModuleListClick(); });
    });
    FUi->ResList->installEventFilter(this);
    FUi->EdtTranslation->installEventFilter(this);
    // The viewport receives the mouse press, before the list moves its current row.
    FUi->ModuleList->viewport()->installEventFilter(this);
}

TResEditor::~TResEditor()
{
    // FormDestroy
    Pml::GlobalTranslation.store(FSavedGlobalTranslation);
}

void TResEditor::RunGuarded(const std::function<void()>& Handler)
{
    // Handler runs inside Guarded, and ReportError deals with any std::exception it catches.
    Guarded(Handler, [this](const std::exception& Error) { ReportError(Error); });
}

std::function<void()> TResEditor::GuardedSlot(void (TResEditor::*Handler)())
{
    // Turns a member handler into a plain callable for connect that runs the handler guarded.
    return [this, Handler] { RunGuarded([this, Handler] { (this->*Handler)(); }); };
}

void TResEditor::ReportError(const std::exception& Error)
{
    // The handler has ended where it failed; the dialog stays open and says
    // what went wrong.
    try {
        // The exception text is read as local 8-bit bytes.
        Questions().MessageDlg(QString::fromLocal8Bit(Error.what()), TMsgDlgType::mtError, mbOK);
    } catch (const std::exception&) {
        // An answerer that cannot answer: the message is lost, the dialog lives.
    }
}

// --- the list's current row and selection ---

int TResEditor::ResListItemIndex() const
{
    // Uses the current index, not the selection: with several rows selected, the memo follows the
    // current one. Returns -1 when there is no current index.
    const QModelIndex current = FUi->ResList->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TResEditor::SetResListItemIndex(int Row)
{
    // Moves the current row without touching the selection and without firing ResListClick. A row
    // out of range, such as -1, clears the current index.
    const TFlagScope moving(FMovingRows);
    const TSortedTextModel& rows = FWorkingCopy.Rows();
    FUi->ResList->selectionModel()->setCurrentIndex(Row < 0 || Row >= rows.Count() ? QModelIndex() : rows.index(Row),
                                                    QItemSelectionModel::NoUpdate);
}

bool TResEditor::ResListSelected(int Row) const
{
    return FUi->ResList->selectionModel()->isSelected(FWorkingCopy.Rows().index(Row));
}

void TResEditor::SetResListSelected(int Row, bool Value)
{
    FUi->ResList->selectionModel()->select(FWorkingCopy.Rows().index(Row),
                                           Value ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

int TResEditor::ResListSelCount() const
{
    return static_cast<int>(FUi->ResList->selectionModel()->selectedRows().size());
}

void TResEditor::SetReadingOrderIndex(int Value)
{
    FReadingOrderIndex = Value;
    // Neither choice is checked for an index other than 0 and 1.
    QRadioButton* choices[] = {FUi->GroupReadingOrderItem0, FUi->GroupReadingOrderItem1};
    // Auto-exclusion is off while the buttons are set, so that both can be unchecked.
    for (QRadioButton* choice : choices)
        choice->setAutoExclusive(false);
    choices[0]->setChecked(Value == 0);
    choices[1]->setChecked(Value == 1);
    for (QRadioButton* choice : choices)
        choice->setAutoExclusive(true);
}

// --- showing ---

void TResEditor::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    // FormShow runs only once; showing the dialog again after hiding it keeps its state.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TResEditor::FormShow()
{
    {
        // Row changes while the copy opens do not reach ResListClick; it is called explicitly once
        // the copy is open.
        const TFlagScope moving(FMovingRows);
        // A table given directly wins over a translator.
        if (FTable != nullptr)
            FWorkingCopy.Open(*FTable, FOwnerName);
        else
            FWorkingCopy.Open(FTranslator, [](const QString& Question) {
                // The offer of another translator's originals is asked as a Yes/No information
                // message; only Yes accepts.
                return Questions().MessageDlg(Question, TMsgDlgType::mtInformation, mbYes | mbNo) == mrYes;
            });
    }
    // Starts with no current row, so the memo stays disabled until a row is chosen.
    SetResListItemIndex(-1);
    ResListClick();
    UpdateModuleList();
    FUi->ResNotebook->setCurrentIndex(0);
    ApplySettings();
}

// --- the Translations page ---

void TResEditor::ResListClick()
{
    QTextEdit* memo = FUi->EdtTranslation;
    // The memo belongs to no row until the end of this method, so a commit cannot carry the
    // cleared or half-loaded memo into a row.
    FMemoOriginal.reset();
    memo->clear();
    const int row = ResListItemIndex();
    QPalette palette = memo->palette();
    if (row < 0) {
        FUi->BtnRemove->setEnabled(false);
        // With no row, Remove is disabled and the memo takes the button face colour.
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        memo->setPalette(palette);
        memo->setEnabled(false);
        return;
    }
    FUi->BtnRemove->setEnabled(true);
    // FOldTranslation keeps the row's bytes as they were when the row was chosen; Esc puts them
    // back.
    FOldTranslation = std::string(FWorkingCopy.TextOf(row));
    memo->setPlainText(FWorkingCopy.MemoText(FOldTranslation));
    palette.setColor(QPalette::Base, QPalette().color(QPalette::Active, QPalette::Base));
    memo->setPalette(palette);
    memo->setEnabled(true);
    // Set last, once the memo holds this row's text; from then on a commit goes only to the row
    // with this original.
    FMemoOriginal = FWorkingCopy.Rows().Original(row);
}

void TResEditor::EdtTranslationExit()
{
    const int row = ResListItemIndex();
    if (row < 0 || !FMemoOriginal || *FMemoOriginal != FWorkingCopy.Rows().Original(row))
        return; // the memo shows no row's text, or another row's
    // Commit itself decides whether the text really changed.
    FWorkingCopy.Commit(row, FUi->EdtTranslation->toPlainText());
}

bool TResEditor::EdtTranslationKeyDown(int Key)
{
    switch (Key) {
    case Qt::Key_Escape: {
        const int row = ResListItemIndex();
        // The stored text is put back only while the memo still belongs to the current row; the
        // memo is reset either way.
        if (row >= 0 && FMemoOriginal && *FMemoOriginal == FWorkingCopy.Rows().Original(row))
            FWorkingCopy.Restore(row, FOldTranslation);
        FUi->EdtTranslation->setPlainText(FWorkingCopy.MemoText(FOldTranslation));
        return true; // the memo keeps Esc from the Cancel button
    }
    case Qt::Key_PageDown:
        // PageDown and PageUp move the row but are not taken, so the memo also receives them.
        MoveToRow(+1);
        return false;
    case Qt::Key_PageUp:
        MoveToRow(-1);
        return false;
    default:
        // Every other key first applies the reading-order rule and then reaches the memo.
        ApplyReadingOrderKeyRule();
        return false;
    }
}

void TResEditor::MoveToRow(int Direction)
{
    // Commits first, so the text goes to the row it was typed for.
    EdtTranslationExit();
    RemoveSelection();
    const int last = FWorkingCopy.Rows().Count() - 1;
    // Steps one row at a time. With CkxMove checked, it keeps going past rows whose memo text is
    // not empty. Example: current row 1, going down, rows 2 to 4 hold "a", "b" and "": it passes 2
    // and 3 and stops at 4.
    for (;;) {
        const int row = ResListItemIndex();
        // With no current row, PageDown starts at row 0 and PageUp does nothing; an empty list
        // (last -1) stops at once.
        if (Direction > 0 ? row >= last : row <= 0)
            break;
        SetResListItemIndex(row + Direction);
        ResListClick();
        if (!FUi->CkxMove->isChecked() || FUi->EdtTranslation->toPlainText().isEmpty())
            break;
    }
    const int row = ResListItemIndex();
    if (row >= 0) {
        // The row reached becomes the only selected row, since RemoveSelection cleared the others,
        // and is scrolled into view.
        SetResListSelected(row, true);
        FUi->ResList->scrollTo(FWorkingCopy.Rows().index(row));
    }
}

bool TResEditor::ResListKeyDown(int Key)
{
    // Insert and Delete are taken, so the list does not act on them as well.
    if (Key == Qt::Key_Insert) {
        BtnNewClick();
        return true;
    }
    if (Key == Qt::Key_Delete) {
        BtnRemoveClick();
        return true;
    }
    return false;
}

void TResEditor::BtnNewClick()
{
    QString value;
    if (!Questions().InputQuery(QStringLiteral("Add library resource string"),
                                QStringLiteral("Please provide the original string"), value))
        return;
    const int row = FWorkingCopy.Add(value);
    // -1 means a row equal ignoring case exists already; nothing changes then.
    if (row < 0)
        return;
    // The new row becomes current and the only selection. ResListClick is called by hand because
    // SetResListItemIndex does not trigger it.
    RemoveSelection();
    SetResListItemIndex(row);
    SetResListSelected(row, true);
    FUi->ResList->scrollTo(FWorkingCopy.Rows().index(row));
    ResListClick();
}

void TResEditor::RemoveSelection()
{
    FUi->ResList->selectionModel()->clearSelection();
}

void TResEditor::BtnRemoveClick()
{
    // Acts on the whole selection, not just the current row; with nothing selected there is no
    // question at all.
    const QModelIndexList selected = FUi->ResList->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    if (Questions().MessageDlg(QStringLiteral("Do you want to remove the selected strings ?"), TMsgDlgType::mtWarning,
                               mbYes | mbNo) != mrYes)
        return;
    std::vector<int> rows;
    for (const QModelIndex& item : selected)
        rows.push_back(item.row());
    // Remove packs rows and renumbers them; ChangeRows finds the memo's row again by its original.
    ChangeRows([&] {
        FWorkingCopy.Remove(std::move(rows));
        return true;
    });
}

std::optional<std::string> TResEditor::CurrentOriginal() const
{
    // The original survives reordering where the row number does not.
    const int row = ResListItemIndex();
    if (row < 0)
        return std::nullopt;
    return FWorkingCopy.Rows().Original(row);
}

void TResEditor::BringMemoInStep(const std::optional<std::string>& Original)
{
    // The original is looked up again after the change. If it is gone, for example removed, RowOf
    // gives -1 and the memo is cleared and disabled.
    SetResListItemIndex(Original ? FWorkingCopy.RowOf(*Original) : -1);
    ResListClick();
}

// Runs Action, which may reorder rows, then makes the previous current original current again and
// reloads the memo. Action returns whether anything changed; false leaves the list alone. On a
// throw, the memo is brought in step as well before the exception goes on to RunGuarded.
void TResEditor::ChangeRows(const std::function<bool()>& Action)
{
    const std::optional<std::string> current = CurrentOriginal();
    bool changed = false;
    try {
        // No ResListClick fires while the rows move under the selection.
        const TFlagScope moving(FMovingRows);
        changed = Action();
    } catch (...) {
        // What changed before the failure (Include keeps the rows it added)
        // is shown as it is.
        BringMemoInStep(current);
        throw;
    }
    if (changed)
        BringMemoInStep(current);
}

void TResEditor::ResNotebookChange(int NewIndex)
{
    EdtTranslationExit(); // the memo is hidden with the page it sits on
    // Only page 1 shows the counts, refreshed each time it is opened.
    if (NewIndex != 1)
        return;
    FUi->LblTot->setText(QString::number(FWorkingCopy.Rows().Count()));
    FUi->LblLocalized->setText(QString::number(FWorkingCopy.Localized()));
}

// --- OK and Cancel ---

void TResEditor::BtnOKClick()
{
    // OK reached by its accelerator leaves the focus in the memo: commit it.
    EdtTranslationExit();
    FWorkingCopy.WriteBack();
    done(mrOk);
}

void TResEditor::BtnCancelClick()
{
    EdtTranslationExit();
    // Asks only when the copy has changed; any answer but Yes keeps the dialog open.
    if (FWorkingCopy.Modified() && Questions().MessageDlg(QStringLiteral("Do you want to discard the changes ?"),
                                                          TMsgDlgType::mtWarning, mbYes | mbNo) != mrYes)
        return;
    done(mrCancel);
}

void TResEditor::keyPressEvent(QKeyEvent* Event)
{
    // Esc anywhere but in the memo is the Cancel button. The window's close
    // control takes QDialog's own path: mrCancel's value 0, no question.
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        RunGuarded([this] { BtnCancelClick(); });
        return;
    }
    QDialog::keyPressEvent(Event);
}

bool TResEditor::eventFilter(QObject* Watched, QEvent* Event)
{
    // taken reports whether a handler consumed the key. If the handler throws, taken stays false
    // and the key reaches the widget.
    bool taken = false;
    if (Watched == FUi->EdtTranslation) {
        // Focus leaving the memo commits its text; the event itself still passes on.
        if (Event->type() == QEvent::FocusOut)
            RunGuarded([this] { EdtTranslationExit(); });
        else if (Event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(Event)->key();
            RunGuarded([&] { taken = EdtTranslationKeyDown(key); });
            return taken;
        }
    } else if (Watched == FUi->ResList && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        RunGuarded([&] { taken = ResListKeyDown(key); });
        return taken;
    } else if (Watched == FUi->ModuleList->viewport() && Event->type() == QEvent::MouseButtonPress) {
        // Remembers the current row at the press, before the click changes it; the clicked
        // connection compares against it.
        FModuleRowAtPress = FUi->ModuleList->currentRow();
    }
    return QDialog::eventFilter(Watched, Event);
}

// --- the VCL page ---

void TResEditor::UpdateModuleList()
{
    // One entry per module in the library's module list, showing its file name and keeping its
    // resource handle under UserRole.
    for (rtl::TLibModule* module = rtl::LibModuleList; module != nullptr; module = module->Next) {
        auto* item = new QListWidgetItem(FText.Decode(rtl::ModuleFileName(module->ResInstance)));
        item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(module->ResInstance)));
        FUi->ModuleList->addItem(item);
    }
}

void TResEditor::ModuleListClick()
{
    // Cleared first, so no current module, or a module without strings, leaves an empty list and
    // Include disabled.
    FModuleStrModel->Clear();
    const QListWidgetItem* item = FUi->ModuleList->currentItem();
    if (item == nullptr) {
        FUi->BtnInclude->setEnabled(false);
        return;
    }
    GetResStrings(reinterpret_cast<rtl::HINSTANCE>(item->data(Qt::UserRole).value<quintptr>()));
    FUi->BtnInclude->setEnabled(FModuleStrModel->Count() > 0);
}

void TResEditor::GetResStrings(rtl::HINSTANCE Module)
{
    const TBusyCursor busy;
    std::vector<TSortedTextModel::TRow> rows;
    char text[255];
    // Through this module's own LoadStringA import: while translators exist
    // the interception sits there, and declines because GlobalTranslation is
    // off, so the texts come back as the module holds them.
    for (unsigned identifier = 65535; identifier >= 32768; --identifier) {
        const int length = ::LoadStringA(Module, identifier, text, sizeof text);
        if (length > 0)
            rows.push_back({std::string(text, static_cast<std::size_t>(length)), 0});
    }
    // Sorting once in Assign is cheaper than inserting row by row.
    FModuleStrModel->Assign(std::move(rows));
}

void TResEditor::BtnIncludeClick()
{
    const TBusyCursor busy;
    // Include counts as a change even when nothing was new, so the memo is always brought back in
    // step.
    ChangeRows([this] {
        FWorkingCopy.Include(*FModuleStrModel);
        return true;
    });
}

// --- the Dictionary page ---

bool TResEditor::RefuseWithoutOwner()
{
    if (FWorkingCopy.HasOwner())
        return false;
    // The properties file keys its lines by the owner's name.
    Questions().MessageDlg(QStringLiteral("This translator has no owner, so it has no lines in a properties file to "
                                          "load or save. Export and Translate work with a dictionary instead."),
                           TMsgDlgType::mtInformation, mbOK);
    return true;
}

void TResEditor::RunFileCommand(TWorkingCopy::TFileCommand Command)
{
    using TFileCommand = TWorkingCopy::TFileCommand;
    // Translate and Load read a file and may replace the copy; Export and Save only write one.
    const bool opens = Command == TFileCommand::Translate || Command == TFileCommand::Load;
    TFileDialog& dialog = opens ? OpenDialog1 : SaveDialog1;
    // The file dialog's title is the caption of the label beside the command's button.
    const QLabel* label = Command == TFileCommand::Translate ? FUi->LblTranslate
                          : Command == TFileCommand::Export  ? FUi->LblExport
                          : Command == TFileCommand::Load    ? FUi->LblLoad
                                                             : FUi->LblSave;
    dialog.Title = label->text();
    if (!(opens ? Questions().ExecuteOpen(dialog) : Questions().ExecuteSave(dialog)))
        return;
    // The chosen name is turned into the bytes the file system expects.
    const QByteArray encoded = QFile::encodeName(dialog.FileName);
    const std::string fileName(encoded.constData(), static_cast<std::size_t>(encoded.size()));
    // Only reading commands go through ChangeRows, with Run's result saying whether the rows were
    // replaced; writing commands leave the list as it is.
    if (opens)
        ChangeRows([&] { return FWorkingCopy.Run(Command, fileName); });
    else
        FWorkingCopy.Run(Command, fileName);
}

void TResEditor::BtnTranslateClick()
{
    RunFileCommand(TWorkingCopy::TFileCommand::Translate);
}

void TResEditor::BtnExportClick()
{
    RunFileCommand(TWorkingCopy::TFileCommand::Export);
}

void TResEditor::BtnLoadClick()
{
    // Without an owner, the user is told why and no file dialog opens.
    if (!RefuseWithoutOwner())
        RunFileCommand(TWorkingCopy::TFileCommand::Load);
}

void TResEditor::BtnSaveClick()
{
    if (!RefuseWithoutOwner())
        RunFileCommand(TWorkingCopy::TFileCommand::Save);
}

// --- settings and text direction ---

void TResEditor::ApplySettings()
{
    {
        // Each option defaults to the widget's current value, so a missing key leaves the form as
        // designed. This settings object is gone before GroupReadingOrderClick opens its own.
        const TEditorSettings settings;
        FUi->CkxMove->setChecked(settings.ReadBool(TEditorSettings::MoveNextUntranslated, FUi->CkxMove->isChecked()));
        QFont memoFont = FUi->EdtTranslation->font();
        // Only the font family is stored; size and style stay as the widget has them.
        memoFont.setFamily(settings.ReadString(TEditorSettings::EditFontName, memoFont.family()));
        FUi->EdtTranslation->setFont(memoFont);
        QFont listFont = FUi->ResList->font();
        listFont.setFamily(settings.ReadString(TEditorSettings::DisplayFontName, listFont.family()));
        FUi->ResList->setFont(listFont);
        SetReadingOrderIndex(settings.ReadInteger(TEditorSettings::ReadingOrderIndex, FReadingOrderIndex));
    }
    // Applies the alignment and also stores the index, so a value read is written straight back.
    GroupReadingOrderClick();
    FUi->LblEditFont->setText(FUi->EdtTranslation->font().family());
    FUi->LblDisplayFont->setText(FUi->ResList->font().family());
}

void TResEditor::CkxMoveClick()
{
    // Each change is stored at once and flushed when this object is destroyed.
    TEditorSettings settings;
    settings.WriteBool(TEditorSettings::MoveNextUntranslated, FUi->CkxMove->isChecked());
}

void TResEditor::BtnEditFontClick()
{
    // The font dialog starts from the memo's current font; only the family chosen is stored.
    FontDialog1.Font = FUi->EdtTranslation->font();
    if (!Questions().ExecuteFont(FontDialog1))
        return;
    FUi->EdtTranslation->setFont(FontDialog1.Font);
    FUi->LblEditFont->setText(FontDialog1.Font.family());
    TEditorSettings settings;
    settings.WriteString(TEditorSettings::EditFontName, FUi->EdtTranslation->font().family());
}

void TResEditor::BtnDisplayFontClick()
{
    FontDialog1.Font = FUi->ResList->font();
    if (!Questions().ExecuteFont(FontDialog1))
        return;
    FUi->ResList->setFont(FontDialog1.Font);
    FUi->LblDisplayFont->setText(FontDialog1.Font.family());
    TEditorSettings settings;
    settings.WriteString(TEditorSettings::DisplayFontName, FUi->ResList->font().family());
}

void TResEditor::GroupReadingOrderClick()
{
    // Index 0 aligns right, any other index aligns left. AlignAbsolute keeps right meaning right
    // whatever the layout direction.
    SetMemoAlignment(FUi->EdtTranslation, FReadingOrderIndex == 0 ? (Qt::AlignRight | Qt::AlignAbsolute)
                                                                  : (Qt::AlignLeft | Qt::AlignAbsolute));
    TEditorSettings settings;
    settings.WriteInteger(TEditorSettings::ReadingOrderIndex, FReadingOrderIndex);
}

void TResEditor::ApplyReadingOrderKeyRule()
{
    // On Hebrew and Arabic systems the platform lays out right-to-left text
    // itself. Elsewhere every key first puts the caret at the very start, so
    // typed characters go in front and the right-aligned text grows leftwards.
    if (FReadingOrderIndex != 0 || FText.CodePage() == 1255 || FText.CodePage() == 1256)
        return;
    QTextCursor cursor = FUi->EdtTranslation->textCursor();
    cursor.movePosition(QTextCursor::Start);
    FUi->EdtTranslation->setTextCursor(cursor);
}

} // namespace PmlEdit

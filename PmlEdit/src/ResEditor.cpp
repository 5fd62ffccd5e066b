#include <PmlEdit/ResEditor.h>

#include "ui_ResEditor.h"

#include <PmlEdit/BusyCursor.h>
#include <PmlEdit/EditorSettings.h>

#include <Pml/Interception.h>

#include <rtl/Modules.h>
#include <rtl/WinApi.h>

#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QTextBlock>

#include <algorithm>
#include <unordered_set>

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

// Sets a flag for the scope's lifetime: the selection model reports moves
// the dialog makes itself, which must not run ResListClick a second time.
class TFlagScope {
public:
    explicit TFlagScope(bool& Flag) : FFlag(Flag), FOld(Flag) { Flag = true; }
    ~TFlagScope() { FFlag = FOld; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
    bool FOld;
};

bool MovingRows = false; // the dialog itself changes ResList's current row

// The lists' fixed item height of 16 pixels.
class TFixedHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Item) const override
    {
        return {QStyledItemDelegate::sizeHint(Option, Item).width(), 16};
    }
};

} // namespace

unsigned TResEditor::DefaultCodePage()
{
    return ::GetACP();
}

TResEditor::TResEditor(QWidget* Parent, unsigned CodePage)
    : QDialog(Parent), FUi(std::make_unique<Ui::TResEditor>()),
      FText(CodePage, CodePage == DefaultCodePage() ? TCodePageText::SystemCharset() : std::string()),
      FSavedGlobalTranslation(Pml::GlobalTranslation.load())
{
    // FormCreate
    FWorkTranslations = std::make_unique<rtl::TStringList>();
    Pml::GlobalTranslation.store(false);

    FUi->setupUi(this);
    BtnOK = FUi->BtnOK;
    BtnCancel = FUi->BtnCancel;
    ResNotebook = FUi->ResNotebook;
    Bevel1 = FUi->Bevel1;
    LblTot = FUi->LblTot;
    LblNrOfTranslations = FUi->LblNrOfTranslations;
    CkxMove = FUi->CkxMove;
    GroupEditFont = FUi->GroupEditFont;
    LblEditFont = FUi->LblEditFont;
    BtnEditFont = FUi->BtnEditFont;
    GroupDisplayFont = FUi->GroupDisplayFont;
    LblDisplayFont = FUi->LblDisplayFont;
    BtnDisplayFont = FUi->BtnDisplayFont;
    GroupReadingOrder = FUi->GroupReadingOrder;
    BtnTranslate = FUi->BtnTranslate;
    BtnLoad = FUi->BtnLoad;
    BtnSave = FUi->BtnSave;
    LblResList = FUi->LblResList;
    ResList = FUi->ResList;
    LblTranslation = FUi->LblTranslation;
    EdtTranslation = FUi->EdtTranslation;
    BtnRemove = FUi->BtnRemove;
    ModuleList = FUi->ModuleList;
    LblResModules = FUi->LblResModules;
    BtnInclude = FUi->BtnInclude;
    ModuleStrList = FUi->ModuleStrList;
    LblModuleResStr = FUi->LblModuleResStr;
    LblStringsLocalized = FUi->LblStringsLocalized;
    LblLocalized = FUi->LblLocalized;
    GroupFarEastern = FUi->GroupFarEastern;
    Label1 = FUi->Label1;
    BtnNew = FUi->BtnNew;
    LblTranslate = FUi->LblTranslate;
    LblExport = FUi->LblExport;
    Bevel4 = FUi->Bevel4;
    LblLoad = FUi->LblLoad;
    Bevel5 = FUi->Bevel5;
    LblSave = FUi->LblSave;
    BtnExport = FUi->BtnExport;
    GroupReadingOrderItem0 = FUi->GroupReadingOrderItem0;
    GroupReadingOrderItem1 = FUi->GroupReadingOrderItem1;

    // The fixed size of a dialog border, Arial -13 everywhere, two bold
    // labels; no default button, so Enter stays in the memo.
    setFixedSize(493, 375);
    setFont(FormFont());
    LblNrOfTranslations->setFont(FormFont(true));
    LblStringsLocalized->setFont(FormFont(true));
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    // A memo selection stays visible without the focus.
    QPalette memoPalette = EdtTranslation->palette();
    memoPalette.setColor(QPalette::Inactive, QPalette::Highlight,
                         memoPalette.color(QPalette::Active, QPalette::Highlight));
    memoPalette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         memoPalette.color(QPalette::Active, QPalette::HighlightedText));
    EdtTranslation->setPalette(memoPalette);
    QPalette facePalette = ModuleStrList->palette();
    facePalette.setColor(QPalette::Base, facePalette.color(QPalette::Button));
    ModuleStrList->setPalette(facePalette);

    OpenDialog1.Filter = SaveDialog1.Filter = QStringLiteral("Dictionary (*.txt)|*.txt|All files (*.txt)|*.*");

    FResListModel = new TSortedTextModel(FText, this);
    ResList->setModel(FResListModel);
    FModuleStrModel = new TSortedTextModel(FText, this);
    ModuleStrList->setModel(FModuleStrModel);
    ModuleStrList->setSelectionMode(QAbstractItemView::SingleSelection);
    for (QAbstractItemView* list :
         {static_cast<QAbstractItemView*>(ResList), static_cast<QAbstractItemView*>(ModuleList),
          static_cast<QAbstractItemView*>(ModuleStrList)})
        list->setItemDelegate(new TFixedHeightDelegate(list));

    connect(BtnOK, &QPushButton::clicked, this, Guarded([this] { BtnOKClick(); }));
    connect(BtnCancel, &QPushButton::clicked, this, Guarded([this] { BtnCancelClick(); }));
    connect(BtnNew, &QPushButton::clicked, this, Guarded([this] { BtnNewClick(); }));
    connect(BtnRemove, &QPushButton::clicked, this, Guarded([this] { BtnRemoveClick(); }));
    connect(BtnInclude, &QPushButton::clicked, this, Guarded([this] { BtnIncludeClick(); }));
    connect(BtnTranslate, &QPushButton::clicked, this, Guarded([this] { BtnTranslateClick(); }));
    connect(BtnExport, &QPushButton::clicked, this, Guarded([this] { BtnExportClick(); }));
    connect(BtnLoad, &QPushButton::clicked, this, Guarded([this] { BtnLoadClick(); }));
    connect(BtnSave, &QPushButton::clicked, this, Guarded([this] { BtnSaveClick(); }));
    connect(BtnEditFont, &QPushButton::clicked, this, Guarded([this] { BtnEditFontClick(); }));
    connect(BtnDisplayFont, &QPushButton::clicked, this, Guarded([this] { BtnDisplayFontClick(); }));
    connect(CkxMove, &QCheckBox::clicked, this, Guarded([this] { CkxMoveClick(); }));
    connect(GroupReadingOrderItem0, &QRadioButton::clicked, this, Guarded([this] {
                FReadingOrderIndex = 0;
                GroupReadingOrderClick();
            }));
    connect(GroupReadingOrderItem1, &QRadioButton::clicked, this, Guarded([this] {
                FReadingOrderIndex = 1;
                GroupReadingOrderClick();
            }));
    connect(ResNotebook, &QTabWidget::currentChanged, this,
            [this](int Index) { Guarded([this, Index] { ResNotebookChange(Index); })(); });
    connect(ResList->selectionModel(), &QItemSelectionModel::currentChanged, this, Guarded([this] {
                if (!MovingRows)
                    ResListClick();
            }));
    connect(ModuleList, &QListWidget::currentRowChanged, this, Guarded([this] { ModuleListClick(); }));
    connect(ModuleList, &QListWidget::clicked, this, [this](const QModelIndex& Item) {
        if (Item.row() == FModuleRowAtPress)
            Guarded([this] { ModuleListClick(); })();
    });
    ResList->installEventFilter(this);
    EdtTranslation->installEventFilter(this);
    ModuleList->viewport()->installEventFilter(this);
}

TResEditor::~TResEditor()
{
    // FormDestroy
    Pml::GlobalTranslation.store(FSavedGlobalTranslation);
}

std::function<void()> TResEditor::Guarded(std::function<void()> Handler)
{
    return [this, Handler = std::move(Handler)] {
        try {
            Handler();
        } catch (const std::exception& Error) {
            ReportError(Error);
        }
    };
}

void TResEditor::ReportError(const std::exception& Error)
{
    // An exception must not cross Qt's event loop. The handler has ended
    // where it failed (its RAII undid what it held); the dialog stays open
    // and says what went wrong.
    try {
        Questions().MessageDlg(QString::fromLocal8Bit(Error.what()), TMsgDlgType::mtError, mbOK);
    } catch (const std::exception&) {
        // An answerer that cannot answer: the message is lost, the dialog lives.
    }
}

// --- the list's current row and selection ---

int TResEditor::ResListItemIndex() const
{
    const QModelIndex current = ResList->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TResEditor::SetResListItemIndex(int Row)
{
    const TFlagScope moving(MovingRows);
    if (Row < 0 || Row >= FResListModel->Count())
        ResList->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    else
        ResList->selectionModel()->setCurrentIndex(FResListModel->index(Row), QItemSelectionModel::NoUpdate);
}

bool TResEditor::ResListSelected(int Row) const
{
    return ResList->selectionModel()->isSelected(FResListModel->index(Row));
}

void TResEditor::SetResListSelected(int Row, bool Value)
{
    ResList->selectionModel()->select(FResListModel->index(Row),
                                      Value ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

int TResEditor::ResListSelCount() const
{
    return static_cast<int>(ResList->selectionModel()->selectedRows().size());
}

void TResEditor::SetReadingOrderIndex(int Value)
{
    FReadingOrderIndex = Value;
    // Neither choice is checked for an index other than 0 and 1.
    GroupReadingOrderItem0->setAutoExclusive(false);
    GroupReadingOrderItem1->setAutoExclusive(false);
    GroupReadingOrderItem0->setChecked(Value == 0);
    GroupReadingOrderItem1->setChecked(Value == 1);
    GroupReadingOrderItem0->setAutoExclusive(true);
    GroupReadingOrderItem1->setAutoExclusive(true);
}

// --- texts ---

QString TResEditor::MemoText(std::string_view Bytes) const
{
    QString text = FText.Decode(Bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string TResEditor::MemoBytes(const QString& Text) const
{
    QString lines = Text;
    lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FText.Encode(lines);
}

std::string_view TResEditor::WorkText(int Index) const
{
    return FWorkTranslations->StringView(Index); // a list error for an index out of range
}

// --- showing ---

void TResEditor::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TResEditor::FormShow()
{
    FModified = false;
    std::vector<TSortedTextModel::TRow> rows;
    if (FTranslator != nullptr) {
        const rtl::TStrings& originals = *FTranslator->ResStrings();
        rows.reserve(static_cast<std::size_t>(originals.Count()));
        for (int i = 0; i < originals.Count(); ++i)
            rows.push_back({originals.Strings(i), static_cast<int>(rtl::ObjectToInt(originals.Objects(i)))});
    }
    FResListModel->Assign(std::move(rows));
    SetResListItemIndex(-1);
    if (FTranslator != nullptr)
        FWorkTranslations->Assign(*FTranslator->Translations());
    else
        FWorkTranslations->Clear();
    if (FWorkTranslations->Count() == 0)
        GetTranslatorProps();
    ResListClick();
    UpdateModuleList();
    ResNotebook->setCurrentIndex(0);
    ApplySettings();
}

void TResEditor::GetTranslatorProps()
{
    if (FTranslator == nullptr || FTranslator->Owner() == nullptr)
        return;
    const rtl::TComponent& owner = *FTranslator->Owner();
    for (int i = 0; i < owner.ComponentCount(); ++i) {
        auto* other = dynamic_cast<Pml::TPhrasemill*>(owner.Components(i));
        if (other == nullptr || other->Translations()->Count() == 0)
            continue;
        const QString question =
            QStringLiteral("Do you want to include resource strings from %1 ?").arg(FText.Decode(other->Name()));
        if (Questions().MessageDlg(question, TMsgDlgType::mtInformation, mbYes | mbNo) != mrYes)
            continue;
        // One round per translation, as far as there are originals to read:
        // texts no original refers to have nothing to bring.
        const rtl::TStrings& originals = *other->ResStrings();
        const int rounds = std::min(other->Translations()->Count(), originals.Count());
        std::vector<TSortedTextModel::TRow> rows;
        rows.reserve(static_cast<std::size_t>(rounds));
        for (int k = 0; k < rounds; ++k)
            rows.push_back({originals.Strings(k), FWorkTranslations->Add("")});
        FResListModel->AddRows(std::move(rows));
        FModified = true;
        return;
    }
}

// --- the Translations page ---

void TResEditor::ResListClick()
{
    FMemoOriginal.reset();
    EdtTranslation->clear();
    const int row = ResListItemIndex();
    QPalette palette = EdtTranslation->palette();
    if (row < 0) {
        BtnRemove->setEnabled(false);
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
        EdtTranslation->setPalette(palette);
        EdtTranslation->setEnabled(false);
        return;
    }
    BtnRemove->setEnabled(true);
    FOldTranslation = std::string(WorkText(FResListModel->Index(row)));
    EdtTranslation->setPlainText(MemoText(FOldTranslation));
    palette.setColor(QPalette::Base, QPalette().color(QPalette::Active, QPalette::Base));
    EdtTranslation->setPalette(palette);
    EdtTranslation->setEnabled(true);
    FMemoOriginal = FResListModel->Original(row);
}

void TResEditor::EdtTranslationExit()
{
    const int row = ResListItemIndex();
    if (row < 0 || !FMemoOriginal || *FMemoOriginal != FResListModel->Original(row))
        return; // the memo shows no row's text, or another row's
    const int index = FResListModel->Index(row);
    const std::string_view stored = WorkText(index);
    const QString text = EdtTranslation->toPlainText();
    if (text == MemoText(stored))
        return; // untouched: bytes the code page cannot show stay as they are
    std::string bytes = MemoBytes(text);
    if (bytes == stored)
        return;
    FWorkTranslations->Put(index, bytes);
    FModified = true;
}

bool TResEditor::EdtTranslationKeyDown(int Key)
{
    switch (Key) {
    case Qt::Key_Escape: {
        const int row = ResListItemIndex();
        if (row >= 0 && FMemoOriginal && *FMemoOriginal == FResListModel->Original(row))
            FWorkTranslations->Put(FResListModel->Index(row), FOldTranslation);
        EdtTranslation->setPlainText(MemoText(FOldTranslation));
        return true; // the memo keeps Esc from the Cancel button
    }
    case Qt::Key_PageDown:
        MoveToRow(+1);
        return false;
    case Qt::Key_PageUp:
        MoveToRow(-1);
        return false;
    default:
        ApplyReadingOrderKeyRule();
        return false;
    }
}

void TResEditor::MoveToRow(int Direction)
{
    EdtTranslationExit();
    RemoveSelection();
    const int last = FResListModel->Count() - 1;
    for (;;) {
        const int row = ResListItemIndex();
        if (Direction > 0 ? row >= last : row <= 0)
            break;
        SetResListItemIndex(row + Direction);
        ResListClick();
        if (!CkxMove->isChecked() || EdtTranslation->toPlainText().isEmpty())
            break;
    }
    const int row = ResListItemIndex();
    if (row >= 0) {
        SetResListSelected(row, true);
        ResList->scrollTo(FResListModel->index(row));
    }
}

bool TResEditor::ResListKeyDown(int Key)
{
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
    const std::string original = FText.Encode(value);
    if (FResListModel->IndexOf(original) >= 0)
        return;
    RemoveSelection();
    const int index = FWorkTranslations->Add("");
    const int row = FResListModel->AddObject(original, index);
    SetResListItemIndex(row);
    SetResListSelected(row, true);
    ResList->scrollTo(FResListModel->index(row));
    ResListClick();
}

void TResEditor::RemoveSelection()
{
    ResList->selectionModel()->clearSelection();
}

void TResEditor::BtnRemoveClick()
{
    QModelIndexList selected = ResList->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    if (Questions().MessageDlg(QStringLiteral("Do you want to remove the selected strings ?"), TMsgDlgType::mtWarning,
                               mbYes | mbNo) != mrYes)
        return;
    const std::optional<std::string> current = CurrentOriginal();
    std::vector<int> rows;
    for (const QModelIndex& item : selected)
        rows.push_back(item.row());
    std::sort(rows.rbegin(), rows.rend());
    {
        const TFlagScope moving(MovingRows);
        for (int row : rows)
            FResListModel->Delete(row);
    }
    PackTranslations();
    FModified = true;
    BringMemoInStep(current);
}

void TResEditor::PackTranslations()
{
    auto packed = std::make_unique<rtl::TStringList>();
    packed->SetCapacity(FResListModel->Count());
    for (int row = 0; row < FResListModel->Count(); ++row) {
        packed->Add(WorkText(FResListModel->Index(row)));
        FResListModel->SetIndex(row, row);
    }
    FWorkTranslations->Assign(*packed);
}

std::optional<std::string> TResEditor::CurrentOriginal() const
{
    const int row = ResListItemIndex();
    if (row < 0)
        return std::nullopt;
    return FResListModel->Original(row);
}

void TResEditor::BringMemoInStep(const std::optional<std::string>& Original)
{
    int row = -1;
    if (Original) {
        for (int candidate = std::max(FResListModel->IndexOf(*Original), 0);
             candidate >= 0 && candidate < FResListModel->Count(); ++candidate) {
            if (FResListModel->Original(candidate) == *Original) {
                row = candidate;
                break;
            }
            if (FResListModel->Display(candidate).compare(FText.Decode(*Original), Qt::CaseInsensitive) != 0)
                break;
        }
    }
    SetResListItemIndex(row);
    ResListClick();
}

void TResEditor::ResNotebookChange(int NewIndex)
{
    EdtTranslationExit(); // the memo is hidden with the page it sits on
    if (NewIndex != 1)
        return;
    LblTot->setText(QString::number(FResListModel->Count()));
    int localized = 0;
    for (int i = 0; i < FWorkTranslations->Count(); ++i)
        if (!FWorkTranslations->StringView(i).empty())
            ++localized;
    LblLocalized->setText(QString::number(localized));
}

// --- OK and Cancel ---

void TResEditor::HandOver(Pml::TPhrasemill& Target) const
{
    // The list shows its rows alphabetically ignoring case; a translator
    // bisects its originals in ordinal order, so they go over in that order.
    std::vector<TSortedTextModel::TRow> rows = FResListModel->Rows();
    std::sort(rows.begin(), rows.end(),
              [](const TSortedTextModel::TRow& A, const TSortedTextModel::TRow& B) { return A.Original < B.Original; });
    rtl::TStringList originals;
    originals.SetCapacity(static_cast<int>(rows.size()));
    for (const TSortedTextModel::TRow& row : rows)
        originals.AddObject(row.Original, rtl::IntToObject(row.Index));
    // Texts first: the originals then point at texts that exist.
    Target.SetTranslations(FWorkTranslations.get());
    Target.SetResStrings(&originals);
}

void TResEditor::TakeBack(const Pml::TPhrasemill& Source)
{
    const std::optional<std::string> current = CurrentOriginal();
    const rtl::TStrings& originals = *Source.ResStrings();
    std::vector<TSortedTextModel::TRow> rows;
    rows.reserve(static_cast<std::size_t>(originals.Count()));
    for (int i = 0; i < originals.Count(); ++i)
        rows.push_back({originals.Strings(i), static_cast<int>(rtl::ObjectToInt(originals.Objects(i)))});
    FWorkTranslations->Assign(*Source.Translations());
    {
        const TFlagScope moving(MovingRows);
        FResListModel->Assign(std::move(rows));
    }
    BringMemoInStep(current);
}

void TResEditor::BtnOKClick()
{
    // OK reached by its accelerator leaves the focus in the memo: commit it.
    EdtTranslationExit();
    if (FModified && FTranslator != nullptr)
        HandOver(*FTranslator);
    done(mrOk);
}

void TResEditor::BtnCancelClick()
{
    EdtTranslationExit();
    if (FModified && Questions().MessageDlg(QStringLiteral("Do you want to discard the changes ?"),
                                            TMsgDlgType::mtWarning, mbYes | mbNo) != mrYes)
        return;
    done(mrCancel);
}

void TResEditor::keyPressEvent(QKeyEvent* Event)
{
    // Esc anywhere but in the memo is the Cancel button. The window's close
    // control takes QDialog's own path: mrCancel's value 0, no question.
    if (Event->key() == Qt::Key_Escape && Event->modifiers() == Qt::NoModifier) {
        Guarded([this] { BtnCancelClick(); })();
        return;
    }
    QDialog::keyPressEvent(Event);
}

bool TResEditor::eventFilter(QObject* Watched, QEvent* Event)
{
    bool taken = false;
    if (Watched == EdtTranslation) {
        if (Event->type() == QEvent::FocusOut)
            Guarded([this] { EdtTranslationExit(); })();
        else if (Event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(Event)->key();
            Guarded([&] { taken = EdtTranslationKeyDown(key); })();
            return taken;
        }
    } else if (Watched == ResList && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(Event)->key();
        Guarded([&] { taken = ResListKeyDown(key); })();
        return taken;
    } else if (Watched == ModuleList->viewport() && Event->type() == QEvent::MouseButtonPress) {
        FModuleRowAtPress = ModuleList->currentRow();
    }
    return QDialog::eventFilter(Watched, Event);
}

// --- the VCL page ---

void TResEditor::UpdateModuleList()
{
    for (rtl::TLibModule* module = rtl::LibModuleList; module != nullptr; module = module->Next) {
        char name[255];
        const rtl::DWORD length = ::GetModuleFileNameA(module->ResInstance, name, sizeof name);
        auto* item = new QListWidgetItem(FText.Decode(std::string_view(name, length)));
        item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(module->ResInstance)));
        ModuleList->addItem(item);
    }
}

void TResEditor::ModuleListClick()
{
    FModuleStrModel->Clear();
    const QListWidgetItem* item = ModuleList->currentItem();
    if (item == nullptr) {
        BtnInclude->setEnabled(false);
        return;
    }
    GetResStrings(reinterpret_cast<rtl::HINSTANCE>(item->data(Qt::UserRole).value<quintptr>()));
    BtnInclude->setEnabled(FModuleStrModel->Count() > 0);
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
    FModuleStrModel->Assign(std::move(rows));
}

void TResEditor::BtnIncludeClick()
{
    const TBusyCursor busy;
    const std::optional<std::string> current = CurrentOriginal();
    std::vector<TSortedTextModel::TRow> added;
    // Set on every path, also when nothing was added or the loop failed;
    // rows added before a failure stay.
    struct TFinish {
        TResEditor& Editor;
        std::vector<TSortedTextModel::TRow>& Added;
        const std::optional<std::string>& Current;
        ~TFinish()
        {
            Editor.FModified = true;
            {
                const TFlagScope moving(MovingRows);
                Editor.FResListModel->AddRows(std::move(Added));
            }
            Editor.BringMemoInStep(Current);
        }
    } finish{*this, added, current};
    std::unordered_set<QString> seen;
    for (int row = 0; row < FModuleStrModel->Count(); ++row) {
        const std::string& original = FModuleStrModel->Original(row);
        if (FResListModel->IndexOf(original) >= 0)
            continue;
        if (!seen.insert(FModuleStrModel->Display(row).toCaseFolded()).second)
            continue;
        added.push_back({original, FWorkTranslations->Add("")});
    }
}

// --- the Dictionary page ---

bool TResEditor::RefuseWithoutOwner()
{
    if (FTranslator != nullptr && FTranslator->Owner() != nullptr)
        return false;
    // The properties file keys its lines by the owner's name.
    Questions().MessageDlg(QStringLiteral("This translator has no owner, so it has no lines in a properties file to "
                                          "load or save. Export and Translate work with a dictionary instead."),
                           TMsgDlgType::mtInformation, mbOK);
    return true;
}

void TResEditor::RunFileCommand(TFileCommand Command)
{
    const bool opens = Command == TFileCommand::Translate || Command == TFileCommand::Load;
    TFileDialog& dialog = opens ? OpenDialog1 : SaveDialog1;
    const QLabel* label = Command == TFileCommand::Translate ? LblTranslate
                          : Command == TFileCommand::Export  ? LblExport
                          : Command == TFileCommand::Load    ? LblLoad
                                                             : LblSave;
    dialog.Title = label->text();
    rtl::TComponent* owner =
        Command == TFileCommand::Translate || FTranslator == nullptr ? nullptr : FTranslator->Owner();
    const auto temporary = std::make_unique<Pml::TPhrasemill>(owner);
    HandOver(*temporary);
    if (!(opens ? Questions().ExecuteOpen(dialog) : Questions().ExecuteSave(dialog)))
        return;
    const QByteArray encoded = QFile::encodeName(dialog.FileName);
    const std::string fileName(encoded.constData(), static_cast<std::size_t>(encoded.size()));
    bool takeBack = false;
    switch (Command) {
    case TFileCommand::Translate:
        takeBack = temporary->TranslateFrom(fileName);
        break;
    case TFileCommand::Export:
        temporary->TranslateTo(fileName);
        break;
    case TFileCommand::Load:
        takeBack = temporary->LoadFrom(fileName);
        break;
    case TFileCommand::Save:
        temporary->SaveTo(fileName);
        break;
    }
    if (takeBack) {
        TakeBack(*temporary);
        FModified = true;
    }
}

void TResEditor::BtnTranslateClick()
{
    RunFileCommand(TFileCommand::Translate);
}

void TResEditor::BtnExportClick()
{
    RunFileCommand(TFileCommand::Export);
}

void TResEditor::BtnLoadClick()
{
    if (!RefuseWithoutOwner())
        RunFileCommand(TFileCommand::Load);
}

void TResEditor::BtnSaveClick()
{
    if (!RefuseWithoutOwner())
        RunFileCommand(TFileCommand::Save);
}

// --- settings and text direction ---

void TResEditor::ApplySettings()
{
    {
        const TEditorSettings settings;
        CkxMove->setChecked(settings.ReadBool(TEditorSettings::MoveNextUntranslated, CkxMove->isChecked()));
        QFont memoFont = EdtTranslation->font();
        memoFont.setFamily(settings.ReadString(TEditorSettings::EditFontName, memoFont.family()));
        EdtTranslation->setFont(memoFont);
        QFont listFont = ResList->font();
        listFont.setFamily(settings.ReadString(TEditorSettings::DisplayFontName, listFont.family()));
        ResList->setFont(listFont);
        SetReadingOrderIndex(settings.ReadInteger(TEditorSettings::ReadingOrderIndex, FReadingOrderIndex));
    }
    GroupReadingOrderClick();
    LblEditFont->setText(EdtTranslation->font().family());
    LblDisplayFont->setText(ResList->font().family());
}

void TResEditor::CkxMoveClick()
{
    TEditorSettings settings;
    settings.WriteBool(TEditorSettings::MoveNextUntranslated, CkxMove->isChecked());
}

void TResEditor::BtnEditFontClick()
{
    FontDialog1.Font = EdtTranslation->font();
    if (!Questions().ExecuteFont(FontDialog1))
        return;
    EdtTranslation->setFont(FontDialog1.Font);
    LblEditFont->setText(FontDialog1.Font.family());
    TEditorSettings settings;
    settings.WriteString(TEditorSettings::EditFontName, EdtTranslation->font().family());
}

void TResEditor::BtnDisplayFontClick()
{
    FontDialog1.Font = ResList->font();
    if (!Questions().ExecuteFont(FontDialog1))
        return;
    ResList->setFont(FontDialog1.Font);
    LblDisplayFont->setText(FontDialog1.Font.family());
    TEditorSettings settings;
    settings.WriteString(TEditorSettings::DisplayFontName, ResList->font().family());
}

void TResEditor::GroupReadingOrderClick()
{
    SetMemoAlignment(EdtTranslation, FReadingOrderIndex == 0 ? (Qt::AlignRight | Qt::AlignAbsolute)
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
    QTextCursor cursor = EdtTranslation->textCursor();
    cursor.movePosition(QTextCursor::Start);
    EdtTranslation->setTextCursor(cursor);
}

} // namespace PmlEdit

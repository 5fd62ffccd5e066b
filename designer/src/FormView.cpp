/*
 * Shows one form's components as icon items in a grid and turns user actions on them into calls on
 * the form and its component editors. Each item carries a raw pointer to its component, so Rebuild
 * must run whenever the root's component list changes, before the items are used again.
 * FRebuilding silences the per-item selection signal inside Select and Rebuild, which each report
 * through OnSelectionChanged themselves. Failures from component editors and deletes are passed to
 * ReportError through Guarded instead of escaping into the event loop.
 */
#include "FormView.h"

#include "ComponentIcons.h"
#include "ErrorReport.h"
#include "Packages.h"

#include <PmlDesign/DesignIntf.h>

#include <PmlEdit/Guarded.h>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>

#include <algorithm>
#include <exception>

namespace Designer {

namespace {

constexpr int ComponentRole = Qt::UserRole + 1;

rtl::TComponent* ComponentOf(const QListWidgetItem* Item)
{
    // The pointer is stored as void* in a QVariant and only cast back, so it is good only while
    // the component is still on the form.
    return static_cast<rtl::TComponent*>(Item->data(ComponentRole).value<void*>());
}

// What a component's editor throws is reported, so that a failing editor
// does not take the host down through Qt's event loop (Guarded).
void ReportFailure(const std::exception& Error)
{
    ReportError(QString::fromStdString(Error.what()));
}

} // namespace

TFormView::TFormView(TOpenForm& Form, const TPackages& Packages, QWidget* Parent)
    : QListWidget(Parent), FForm(Form), FPackages(Packages)
{
    setObjectName("FormView");
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    // One cell of the grid per component; the names never leave their cells.
    const QSize cell(112, 60);
    setIconSize(QSize(24, 24));
    setGridSize(cell);
    setUniformItemSizes(true);
    setItemDelegate(new TComponentIcons(cell, iconSize(), this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        // While Select or Rebuild changes items one by one, the signal is not passed on; those
        // methods report once themselves.
        if (!FRebuilding && OnSelectionChanged)
            OnSelectionChanged();
    });
    connect(this, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* Item) { EditComponent(ComponentOf(Item)); });
    Rebuild();
}

std::vector<rtl::TComponent*> TFormView::Selection() const
{
    std::vector<rtl::TComponent*> selected;
    for (int i = 0; i < count(); ++i)
        if (item(i)->isSelected())
            selected.push_back(ComponentOf(item(i)));
    return selected;
}

void TFormView::Select(const std::vector<rtl::TComponent*>& Components)
{
    FRebuilding = true;
    for (int i = 0; i < count(); ++i)
        item(i)->setSelected(std::find(Components.begin(), Components.end(), ComponentOf(item(i))) != Components.end());
    FRebuilding = false;
    // The callback runs after every Select, even when the selection ends up as it was.
    if (OnSelectionChanged)
        OnSelectionChanged();
}

QListWidgetItem* TFormView::ItemOf(const rtl::TComponent* Component) const
{
    for (int i = 0; i < count(); ++i)
        if (ComponentOf(item(i)) == Component)
            return item(i);
    return nullptr;
}

void TFormView::Rebuild()
{
    // The selection is taken before clear() removes the items that hold it.
    const std::vector<rtl::TComponent*> selected = Selection();
    FRebuilding = true;
    clear();
    rtl::TComponent* root = FForm.Root();
    bool selectionKept = true;
    for (int i = 0; i < root->ComponentCount(); ++i) {
        rtl::TComponent* component = root->Components(i);
        QPixmap bitmap = FPackages.ComponentBitmap(component->ClassName());
        const QIcon icon = bitmap.isNull() ? style()->standardIcon(QStyle::SP_FileIcon) : QIcon(bitmap);
        auto* entry = new QListWidgetItem(icon, QString::fromStdString(component->Name()), this);
        entry->setToolTip(QString::fromStdString(component->Name() + ": " + component->ClassName()));
        entry->setData(ComponentRole, QVariant::fromValue(static_cast<void*>(component)));
        // Selection follows component pointers, so every selected component that is still on the
        // form stays selected.
        entry->setSelected(std::find(selected.begin(), selected.end(), component) != selected.end());
    }
    // Only the count is compared: with three selected and one deleted, two remain and the callback
    // runs; a rebuild that keeps them all stays silent.
    selectionKept = Selection().size() == selected.size();
    FRebuilding = false;
    if (!selectionKept && OnSelectionChanged)
        OnSelectionChanged();
}

QMenu* TFormView::CreateContextMenu()
{
    const std::vector<rtl::TComponent*> selected = Selection();
    if (selected.empty())
        return nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName("ComponentMenu");
    // The menu deletes itself once closed, so the caller only shows it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The verbs of one component: the editor object lives as long as the
    // menu, and each verb runs on the component it was made for.
    if (selected.size() == 1) {
        std::shared_ptr<PmlDesign::TComponentEditor> editor = PmlDesign::GetComponentEditor(selected.front(), &FForm);
        const int verbs = editor->GetVerbCount();
        for (int index = 0; index < verbs; ++index) {
            QAction* action = menu->addAction(QString::fromStdString(editor->GetVerb(index)));
            // Each action holds its own copy of the shared pointer, keeping the editor alive as
            // long as the menu, and runs its verb number through Guarded.
            connect(action, &QAction::triggered, this,
                    [editor, index] { PmlEdit::Guarded([&] { editor->ExecuteVerb(index); }, ReportFailure); });
        }
        if (verbs > 0)
            menu->addSeparator();
    }
    QAction* remove = menu->addAction("Delete");
    remove->setObjectName("DeleteAction");
    // Delete is offered for any non-empty selection, including several components.
    connect(remove, &QAction::triggered, this, [this] { DeleteSelection(); });
    return menu;
}

void TFormView::EditComponent(rtl::TComponent* Component)
{
    if (Component == nullptr)
        return;
    // A fresh component editor is fetched for each double-click.
    PmlEdit::Guarded([&] { PmlDesign::GetComponentEditor(Component, &FForm)->Edit(); }, ReportFailure);
}

void TFormView::DeleteSelection()
{
    const std::vector<rtl::TComponent*> selected = Selection();
    if (selected.empty())
        return;
    // The whole selection is deleted in one call to the form.
    PmlEdit::Guarded([&] { FForm.DeleteComponents(selected); }, ReportFailure);
}

void TFormView::contextMenuEvent(QContextMenuEvent* Event)
{
    // A right-click on an unselected item makes it the only selection; on a selected item the
    // multi-selection stays; on empty space the selection is left alone.
    if (QListWidgetItem* under = itemAt(Event->pos()); under != nullptr && !under->isSelected()) {
        clearSelection();
        under->setSelected(true);
    }
    if (QMenu* menu = CreateContextMenu())
        menu->popup(Event->globalPos());
}

void TFormView::keyPressEvent(QKeyEvent* Event)
{
    // Delete is consumed here; every other key goes to the list's own handling.
    if (Event->key() == Qt::Key_Delete) {
        DeleteSelection();
        return;
    }
    QListWidget::keyPressEvent(Event);
}

} // namespace Designer

/*
 * Lists the properties of the selected components as table rows, each backed by a PmlDesign
 * property editor, and writes edits back through that editor. SetSelection rebuilds FRows and the
 * table together, so table row i is FRows[i]; ShowValue reads an editor's value into its row,
 * while CommitValue and RunEdit write one and then show it again. Before each write Snapshot takes
 * the old texts, and Changed keeps them as one undo record that Undo applies when CanUndo finds
 * every recorded component still on the form.
 */
#include "Inspector.h"

#include "ErrorReport.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>

#include <rtl/PropertyText.h>
#include <rtl/TypInfo.h>

#include <exception>

namespace Designer {

TInspector::TInspector(QWidget* Parent) : QTableWidget(0, 2, Parent)
{
    setObjectName("Inspector");
    setHorizontalHeaderLabels({"Property", "Value"});
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::NoSelection);
    // Cells are never edited in place; each value row has its own widgets.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TInspector::SetSelection(PmlDesign::TFormDesigner* Designer, const std::vector<rtl::TComponent*>& Selection)
{
    // FDesigner is kept for the undo records Snapshot makes.
    FDesigner = Designer;
    setRowCount(0);
    FRows.clear();
    std::vector<std::unique_ptr<PmlDesign::TPropertyEditor>> editors;
    try {
        // When the editors cannot be made, the error is reported and the table is left with no
        // rows.
        editors = PmlDesign::GetComponentProperties(Designer, Selection);
    } catch (const std::exception& error) {
        ReportError(QString::fromStdString(error.what()));
    }
    setRowCount(static_cast<int>(editors.size()));
    for (std::size_t i = 0; i < editors.size(); ++i) {
        const int row = static_cast<int>(i);
        TRow& entry = FRows.emplace_back();
        entry.Editor = std::move(editors[i]);
        const PmlDesign::TPropertyAttributes attributes = entry.Editor->GetAttributes();
        auto* name = new QTableWidgetItem(QString::fromStdString(entry.Editor->GetName()));
        name->setFlags(Qt::ItemIsEnabled);
        setItem(row, 0, name);

        auto* cell = new QWidget;
        auto* layout = new QHBoxLayout(cell);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // A writable value list gets an editable combo box, with Edit pointing at its line edit so
        // the rest of the code treats both kinds of row alike.
        if ((attributes & PmlDesign::paValueList) != 0 && (attributes & PmlDesign::paReadOnly) == 0) {
            entry.List = new QComboBox(cell);
            entry.List->setEditable(true);
            // Typed text is not added to the list as a new entry.
            entry.List->setInsertPolicy(QComboBox::NoInsert);
            entry.Edit = entry.List->lineEdit();
            layout->addWidget(entry.List);
            // Choosing an entry commits it at once, except while ShowValue has FUpdating set.
            connect(entry.List, &QComboBox::textActivated, this, [this, row](const QString& Text) {
                if (!FUpdating)
                    CommitValue(row, Text);
            });
        } else {
            entry.Edit = new QLineEdit(cell);
            entry.Edit->setFrame(false);
            entry.Edit->setReadOnly((attributes & PmlDesign::paReadOnly) != 0);
            layout->addWidget(entry.Edit);
        }
        entry.Edit->setObjectName("Value_" + name->text());
        if ((attributes & PmlDesign::paReadOnly) == 0)
            connect(entry.Edit, &QLineEdit::returnPressed, this,
                    [this, row] { CommitValue(row, FRows[static_cast<std::size_t>(row)].Edit->text()); });
        // Properties with paDialog get an ellipsis button that runs the editor's Edit.
        if ((attributes & PmlDesign::paDialog) != 0) {
            entry.Ellipsis = new QToolButton(cell);
            entry.Ellipsis->setObjectName("Ellipsis_" + name->text());
            entry.Ellipsis->setText("...");
            layout->addWidget(entry.Ellipsis);
            connect(entry.Ellipsis, &QToolButton::clicked, this, [this, row] { RunEdit(row); });
        }
        setCellWidget(row, 1, cell);
        ShowValue(row);
    }
    resizeColumnToContents(0);
}

void TInspector::ShowValue(int Row)
{
    TRow& entry = FRows[static_cast<std::size_t>(Row)];
    FUpdating = true;
    QString value;
    try {
        // When the selected components disagree the value is shown blank; a failure to read shows
        // the error's message in its place.
        value = QString::fromStdString(entry.Editor->AllEqual() ? entry.Editor->GetValue() : std::string());
    } catch (const std::exception& error) {
        value = QString::fromStdString(error.what());
    }
    if (entry.List != nullptr) {
        // The list is filled again on each show, so its entries match the editor's current
        // choices.
        entry.List->clear();
        try {
            entry.Editor->GetValues(
                [&](const std::string& Item) { entry.List->addItem(QString::fromStdString(Item)); });
        } catch (const std::exception&) {
            // A list that cannot be made leaves the value typed by hand.
        }
    }
    entry.Edit->setText(value);
    // Putting the cursor at 0 shows the start of a long value.
    entry.Edit->setCursorPosition(0);
    FUpdating = false;
}

void TInspector::RefreshValues()
{
    for (int row = 0; row < static_cast<int>(FRows.size()); ++row)
        ShowValue(row);
}

int TInspector::RowOf(const QString& PropertyName) const
{
    for (int row = 0; row < static_cast<int>(FRows.size()); ++row)
        if (QString::fromStdString(FRows[static_cast<std::size_t>(row)].Editor->GetName()) == PropertyName)
            return row;
    return -1;
}

QStringList TInspector::PropertyNames() const
{
    QStringList names;
    for (const TRow& entry : FRows)
        names << QString::fromStdString(entry.Editor->GetName());
    return names;
}

void TInspector::CommitValue(int Row, const QString& Value)
{
    TRow& entry = FRows[static_cast<std::size_t>(Row)];
    // A read-only row refuses a commit even when one reaches here.
    if ((entry.Editor->GetAttributes() & PmlDesign::paReadOnly) != 0)
        return;
    // The old texts are taken before the write, so Changed can tell whether anything changed.
    std::optional<TUndoRecord> before = Snapshot(Row);
    try {
        entry.Editor->SetValue(Value.toStdString());
        Changed(std::move(before));
    } catch (const std::exception& error) {
        ReportError(QString::fromStdString(error.what()));
    }
    // The value as the component took it, or the old one after a refusal.
    if (Row < static_cast<int>(FRows.size()))
        ShowValue(Row);
}

void TInspector::RunEdit(int Row)
{
    std::optional<TUndoRecord> before = Snapshot(Row);
    try {
        // Edit is handled like a commit: snapshot first, then Changed compares the texts
        // afterwards.
        FRows[static_cast<std::size_t>(Row)].Editor->Edit();
        Changed(std::move(before));
    } catch (const std::exception& error) {
        ReportError(QString::fromStdString(error.what()));
    }
    if (Row < static_cast<int>(FRows.size()))
        ShowValue(Row);
}

// ============================================================ undo

std::optional<TInspector::TUndoRecord> TInspector::Snapshot(int Row) const
{
    const PmlDesign::TPropertyEditor& editor = *FRows[static_cast<std::size_t>(Row)].Editor;
    const rtl::TPropInfo& prop = editor.GetPropInfo();
    // A property that refers to a component can be restored from text; other class-typed
    // properties cannot.
    const bool isReference =
        prop.Type.ClassType != nullptr && prop.Type.ClassType().InheritsFrom(rtl::TComponent::StaticClassInfo());
    // No record means Changed drops any undo after the write.
    if (!prop.IsWritable() || (prop.Type.Kind == rtl::TTypeKind::Class && !isReference))
        return std::nullopt;
    TUndoRecord record;
    record.Designer = FDesigner;
    record.Property = prop.Name;
    try {
        // One entry per edited component, so Before[i] is always the text of Components[i].
        for (int i = 0; i < editor.PropCount(); ++i) {
            record.Components.push_back(editor.GetComponent(i));
            record.Before.push_back(rtl::GetPropAsText(*record.Components.back(), prop));
        }
    } catch (const std::exception&) {
        // If any old text cannot be read, no record is made and the change cannot be undone.
        return std::nullopt;
    }
    return record;
}

void TInspector::Changed(std::optional<TUndoRecord> Before)
{
    if (!Before) {
        // A change undo cannot take back: an older record must not be
        // undone over it.
        FUndo.reset();
        return;
    }
    bool same = true;
    // The loop stops at the first component whose text differs from its recorded one.
    for (std::size_t i = 0; i < Before->Components.size() && same; ++i) {
        const rtl::TPropInfo* prop = Before->Components[i]->ClassInfo()->FindProperty(Before->Property);
        same = prop != nullptr && rtl::GetPropAsText(*Before->Components[i], *prop) == Before->Before[i];
    }
    // A write that changed nothing keeps the older record, so committing an unchanged value does
    // not lose the previous undo.
    if (!same)
        FUndo = std::move(Before);
}

bool TInspector::CanUndo() const
{
    // Without a record, or a record made with no designer, there is nothing to undo.
    if (!FUndo || FUndo->Designer == nullptr)
        return false;
    // A component freed since is not touched: it must still be on the form.
    const rtl::TComponent* root = FUndo->Designer->Root();
    // Each recorded component is searched for among the root's components.
    for (const rtl::TComponent* component : FUndo->Components) {
        bool present = false;
        for (int i = 0; i < root->ComponentCount() && !present; ++i)
            present = root->Components(i) == component;
        if (!present)
            return false;
    }
    return true;
}

bool TInspector::Undo()
{
    // A record that can no longer be applied is dropped, so the menu item turns disabled.
    if (!CanUndo()) {
        FUndo.reset();
        return false;
    }
    // The record is taken out and cleared before it is applied, so it is undone only once; a
    // failure part-way leaves the earlier components already restored.
    const TUndoRecord record = std::move(*FUndo);
    FUndo.reset();
    try {
        for (std::size_t i = 0; i < record.Components.size(); ++i) {
            rtl::TComponent* component = record.Components[i];
            const rtl::TPropInfo* prop = component->ClassInfo()->FindProperty(record.Property);
            rtl::SetPropAsText(*component, *prop, record.Before[i], record.Designer->Root());
        }
    } catch (const std::exception& error) {
        ReportError(QString::fromStdString(error.what()));
    }
    // Modified and the refresh run even after a failure, since some components may already hold
    // their old values.
    record.Designer->Modified();
    RefreshValues();
    // True once a record was applied, even when part of it failed and was reported.
    return true;
}

} // namespace Designer

#include "Inspector.h"

#include "ErrorReport.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>

#include <exception>

namespace Designer {

TInspector::TInspector(QWidget* Parent) : QTableWidget(0, 2, Parent) {
    setObjectName("Inspector");
    setHorizontalHeaderLabels({"Property", "Value"});
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TInspector::SetSelection(PmlDesign::TFormDesigner* Designer, const std::vector<rtl::TComponent*>& Selection) {
    setRowCount(0);
    FRows.clear();
    std::vector<std::unique_ptr<PmlDesign::TPropertyEditor>> editors;
    try {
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
        if ((attributes & PmlDesign::paValueList) != 0 && (attributes & PmlDesign::paReadOnly) == 0) {
            entry.List = new QComboBox(cell);
            entry.List->setEditable(true);
            entry.List->setInsertPolicy(QComboBox::NoInsert);
            entry.Edit = entry.List->lineEdit();
            layout->addWidget(entry.List);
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
            connect(entry.Edit, &QLineEdit::returnPressed, this, [this, row] { CommitValue(row, FRows[static_cast<std::size_t>(row)].Edit->text()); });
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

void TInspector::ShowValue(int Row) {
    TRow& entry = FRows[static_cast<std::size_t>(Row)];
    FUpdating = true;
    QString value;
    try {
        value = QString::fromStdString(entry.Editor->AllEqual() ? entry.Editor->GetValue() : std::string());
    } catch (const std::exception& error) {
        value = QString::fromStdString(error.what());
    }
    if (entry.List != nullptr) {
        entry.List->clear();
        try {
            entry.Editor->GetValues([&](const std::string& Item) { entry.List->addItem(QString::fromStdString(Item)); });
        } catch (const std::exception&) {
            // A list that cannot be made leaves the value typed by hand.
        }
    }
    entry.Edit->setText(value);
    entry.Edit->setCursorPosition(0);
    FUpdating = false;
}

void TInspector::RefreshValues() {
    for (int row = 0; row < static_cast<int>(FRows.size()); ++row)
        ShowValue(row);
}

int TInspector::RowOf(const QString& PropertyName) const {
    for (int row = 0; row < static_cast<int>(FRows.size()); ++row)
        if (QString::fromStdString(FRows[static_cast<std::size_t>(row)].Editor->GetName()) == PropertyName)
            return row;
    return -1;
}

QStringList TInspector::PropertyNames() const {
    QStringList names;
    for (const TRow& entry : FRows)
        names << QString::fromStdString(entry.Editor->GetName());
    return names;
}

void TInspector::CommitValue(int Row, const QString& Value) {
    TRow& entry = FRows[static_cast<std::size_t>(Row)];
    if ((entry.Editor->GetAttributes() & PmlDesign::paReadOnly) != 0)
        return;
    try {
        entry.Editor->SetValue(Value.toStdString());
    } catch (const std::exception& error) {
        ReportError(QString::fromStdString(error.what()));
    }
    // The value as the component took it, or the old one after a refusal.
    if (Row < static_cast<int>(FRows.size()))
        ShowValue(Row);
}

void TInspector::RunEdit(int Row) {
    try {
        FRows[static_cast<std::size_t>(Row)].Editor->Edit();
    } catch (const std::exception& error) {
        ReportError(QString::fromStdString(error.what()));
    }
    if (Row < static_cast<int>(FRows.size()))
        ShowValue(Row);
}

} // namespace Designer

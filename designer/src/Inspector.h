// The property inspector: one row per property editor of the selection,
// with the editor's name and value. The value column follows the editor's
// attributes: a line to type in, a list for paValueList, an ellipsis button
// for paDialog, and no typing for paReadOnly.
#pragma once

#include <PmlDesign/DesignIntf.h>

#include <QTableWidget>

#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace Designer {

class TInspector : public QTableWidget {
public:
    explicit TInspector(QWidget* Parent = nullptr);

    // Shows the properties of Selection on the form of Designer (none when
    // the selection is empty).
    void SetSelection(PmlDesign::TFormDesigner* Designer, const std::vector<rtl::TComponent*>& Selection);
    // Reads every shown value again (after the form changed).
    void RefreshValues();

    // The row of a property; -1 when it is not shown.
    int RowOf(const QString& PropertyName) const;
    QStringList PropertyNames() const;
    PmlDesign::TPropertyEditor* Editor(int Row) const { return FRows[static_cast<std::size_t>(Row)].Editor.get(); }
    // The widgets of a row's value: the line (also the editable text of a
    // value list), the value list or null, the ellipsis button or null.
    QLineEdit* ValueEdit(int Row) const { return FRows[static_cast<std::size_t>(Row)].Edit; }
    QComboBox* ValueList(int Row) const { return FRows[static_cast<std::size_t>(Row)].List; }
    QToolButton* EllipsisButton(int Row) const { return FRows[static_cast<std::size_t>(Row)].Ellipsis; }

    // What typing Value and pressing Enter does, and what the ellipsis does.
    void CommitValue(int Row, const QString& Value);
    void RunEdit(int Row);

private:
    struct TRow {
        std::unique_ptr<PmlDesign::TPropertyEditor> Editor;
        QLineEdit* Edit = nullptr;
        QComboBox* List = nullptr;
        QToolButton* Ellipsis = nullptr;
    };

    void ShowValue(int Row);

    std::vector<TRow> FRows;
    bool FUpdating = false;
};

} // namespace Designer

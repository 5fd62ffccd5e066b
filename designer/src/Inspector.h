// The property inspector: one row per property editor of the selection,
// with the editor's name and value. The value column follows the editor's
// attributes: a line to type in, a list for paValueList, an ellipsis button
// for paDialog, and no typing for paReadOnly.
#pragma once

#include <PmlDesign/DesignIntf.h>

#include <QTableWidget>

#include <memory>
#include <optional>
#include <string>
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

    // Undo of the last value changed here (typed, chosen from a list or set
    // by an editor's dialog), when it is a value that text can carry. True
    // when there is one whose components are all still on their form.
    bool CanUndo() const;
    // Puts the old values back and marks the form changed; false when there
    // is nothing to undo.
    bool Undo();
    // Drops the undo record: its form is closing.
    void ForgetUndo() { FUndo.reset(); }

private:
    struct TRow {
        std::unique_ptr<PmlDesign::TPropertyEditor> Editor;
        QLineEdit* Edit = nullptr;
        QComboBox* List = nullptr;
        QToolButton* Ellipsis = nullptr;
    };

    struct TUndoRecord {
        PmlDesign::TFormDesigner* Designer = nullptr;
        std::vector<rtl::TComponent*> Components;
        std::string Property;
        std::vector<std::string> Before;
    };

    void ShowValue(int Row);
    // The values of a row's property as text before a change; empty when
    // they cannot be set back from text.
    std::optional<TUndoRecord> Snapshot(int Row) const;
    void Changed(std::optional<TUndoRecord> Before);

    std::vector<TRow> FRows;
    PmlDesign::TFormDesigner* FDesigner = nullptr;
    std::optional<TUndoRecord> FUndo;
    bool FUpdating = false;
};

} // namespace Designer

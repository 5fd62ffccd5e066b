// A list model of texts kept in alphabetical order ignoring letter case, each
// row with an integer (the index of its translation). The editor's original
// list and module string list show it through list views, so 100,000 rows
// cost one vector and no widget per row.
//
// Order: the case-folded text, then the bytes, so rows that differ only in
// case keep a fixed order. Equality (IndexOf): the case-folded texts match.
#pragma once

#include <PmlEdit/CodePageText.h>

#include <Pml/Visibility.h>

#include <QAbstractListModel>

#include <string>
#include <string_view>
#include <vector>

namespace PmlEdit {

class PML_HIDDEN TSortedTextModel : public QAbstractListModel {
public:
    struct TRow {
        std::string Original;
        int Index = 0;
    };

    TSortedTextModel(const TCodePageText& Text, QObject* Parent);

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Item, int Role) const override;

    int Count() const { return static_cast<int>(FRows.size()); }
    const std::string& Original(int Row) const { return FRows.at(static_cast<std::size_t>(Row)).Original; }
    const QString& Display(int Row) const { return FRows.at(static_cast<std::size_t>(Row)).Display; }
    int Index(int Row) const { return FRows.at(static_cast<std::size_t>(Row)).Index; }
    void SetIndex(int Row, int Value) { FRows.at(static_cast<std::size_t>(Row)).Index = Value; }

    // Inserts at the sorted position, duplicates allowed; returns the row.
    int AddObject(std::string_view Original, int Index);
    // The first row equal to Original ignoring case, or -1. O(log n).
    int IndexOf(std::string_view Original) const;
    void Delete(int Row);
    void Clear();
    // Replaces every row; sorts once.
    void Assign(std::vector<TRow> Rows);
    // Adds many rows at once: sorted apart and merged, O((n + m) log m).
    void AddRows(std::vector<TRow> Rows);
    // The rows as they stand, in display order.
    std::vector<TRow> Rows() const;

private:
    struct TItem {
        std::string Original;
        QString Display;
        QString Key; // Display case-folded
        int Index;
    };
    static bool Less(const TItem& A, const TItem& B);
    TItem MakeItem(std::string Original, int Index) const;

    const TCodePageText& FText;
    std::vector<TItem> FRows;
};

} // namespace PmlEdit

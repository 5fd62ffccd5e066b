/*
 * Keeps a list of original byte strings for a Qt list view, ordered by their decoded text folded
 * to one case, with the raw bytes deciding among equal keys. Each row carries the bytes, the
 * decoded text the view shows, its folded key and an integer index the caller pairs with it.
 * Single inserts and deletes emit row signals, while bulk assignment and merging reset the whole
 * model.
 */
#include <PmlEdit/SortedTextModel.h>

#include <algorithm>

namespace PmlEdit {

TSortedTextModel::TSortedTextModel(const TCodePageText& Text, QObject* Parent) : QAbstractListModel(Parent), FText(Text)
{
}

int TSortedTextModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : Count();
}

QVariant TSortedTextModel::data(const QModelIndex& Item, int Role) const
{
    if (!Item.isValid() || Item.row() >= Count() || Role != Qt::DisplayRole)
        return {};
    return FRows[static_cast<std::size_t>(Item.row())].Display;
}

// Orders by folded key first, so "Apple" and "apple" sit side by side. Only on equal keys do the
// raw bytes decide, which makes the order total for distinct originals.
bool TSortedTextModel::Less(const TItem& A, const TItem& B)
{
    const int byKey = A.Key.compare(B.Key);
    if (byKey != 0)
        return byKey < 0;
    return A.Original < B.Original; // char_traits compares as unsigned bytes
}

TSortedTextModel::TItem TSortedTextModel::MakeItem(std::string Original, int Index) const
{
    TItem item{std::move(Original), {}, {}, Index};
    item.Display = FText.Decode(item.Original);
    item.Key = item.Display.toCaseFolded();
    return item;
}

int TSortedTextModel::AddObject(std::string_view Original, int Index)
{
    TItem item = MakeItem(std::string(Original), Index);
    // upper_bound places the new row after any equal to it, so a duplicate lands last in its run;
    // the returned row is its position once inserted.
    const auto at = std::upper_bound(FRows.begin(), FRows.end(), item, Less);
    const int row = static_cast<int>(at - FRows.begin());
    beginInsertRows({}, row, row);
    FRows.insert(at, std::move(item));
    endInsertRows();
    return row;
}

int TSortedTextModel::IndexOf(std::string_view Original) const
{
    const QString key = FText.Decode(Original).toCaseFolded();
    // Bisects on the folded key alone, so it finds the first row whose text matches ignoring case,
    // not necessarily the one with these exact bytes; -1 when none matches.
    const auto at = std::lower_bound(FRows.begin(), FRows.end(), key,
                                     [](const TItem& Item, const QString& Key) { return Item.Key.compare(Key) < 0; });
    if (at == FRows.end() || at->Key != key)
        return -1;
    return static_cast<int>(at - FRows.begin());
}

void TSortedTextModel::Delete(int Row)
{
    if (Row < 0 || Row >= Count())
        throw std::out_of_range("list index out of bounds (" + std::to_string(Row) + ")");
    beginRemoveRows({}, Row, Row);
    FRows.erase(FRows.begin() + Row);
    endRemoveRows();
}

void TSortedTextModel::Clear()
{
    Assign({});
}

void TSortedTextModel::Assign(std::vector<TRow> Rows)
{
    std::vector<TItem> items;
    items.reserve(Rows.size());
    for (TRow& row : Rows)
        items.push_back(MakeItem(std::move(row.Original), row.Index));
    std::stable_sort(items.begin(), items.end(), Less);
    beginResetModel();
    FRows = std::move(items);
    endResetModel();
}

void TSortedTextModel::AddRows(std::vector<TRow> Rows)
{
    if (Rows.empty())
        return;
    std::vector<TItem> items;
    items.reserve(Rows.size());
    for (TRow& row : Rows)
        items.push_back(MakeItem(std::move(row.Original), row.Index));
    std::stable_sort(items.begin(), items.end(), Less);
    std::vector<TItem> merged;
    merged.reserve(FRows.size() + items.size());
    // Both inputs are already sorted by Less, so merging keeps the order without a full sort;
    // std::merge puts existing rows ahead of equal new ones.
    std::merge(std::make_move_iterator(FRows.begin()), std::make_move_iterator(FRows.end()),
               std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()), std::back_inserter(merged),
               Less);
    beginResetModel();
    FRows = std::move(merged);
    endResetModel();
}

std::vector<TSortedTextModel::TRow> TSortedTextModel::Rows() const
{
    std::vector<TRow> rows;
    rows.reserve(FRows.size());
    for (const TItem& item : FRows)
        rows.push_back({item.Original, item.Index});
    return rows;
}

} // namespace PmlEdit

// How the form view draws a component: its bitmap centred at the top of a
// cell of the view's grid and its name centred below, cut in the middle with
// an ellipsis to the cell's width, so that the names of neighbouring
// components never run into each other however long they are. The item's
// tool tip holds the whole name.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>

class QFontMetrics;

namespace Designer {

class TComponentIcons : public QStyledItemDelegate {
public:
    // Every item takes the size of Cell; the view's grid must be at least
    // as large.
    TComponentIcons(QSize Cell, QSize Icon, QObject* Parent);

    // Where an item drawn at Rect puts its bitmap and its name, and the name
    // as shown (the whole name when it fits).
    struct TLayout {
        QRect Icon;
        QRect Name;
        QString ShownName;
    };
    TLayout Layout(const QRect& Rect, const QFontMetrics& Metrics, const QString& Name) const;

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Item) const override;
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Item) const override;

private:
    QSize FCell;
    QSize FIcon;
};

} // namespace Designer

/*
 * Item delegate that draws every item of a view as an icon centered above its name, inside a cell
 * of fixed size. Layout computes the icon box, the name box below it and the name elided to fit.
 * paint uses that layout to draw the icon, the selection highlight, the text and the focus frame.
 * sizeHint reports the same cell for every item, so the view lays out a uniform grid.
 */
#include "ComponentIcons.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace Designer {

namespace {

// Room between a name and the cell's edges, and between bitmap and name.
constexpr int Margin = 3;

} // namespace

TComponentIcons::TComponentIcons(QSize Cell, QSize Icon, QObject* Parent)
    : QStyledItemDelegate(Parent), FCell(Cell), FIcon(Icon)
{
}

TComponentIcons::TLayout TComponentIcons::Layout(const QRect& Rect, const QFontMetrics& Metrics,
                                                 const QString& Name) const
{
    TLayout layout;
    // For example, a cell at x 0 that is 60 wide with a 24-pixel icon puts the icon at x 18, 3
    // pixels below the top; the name box is then at x 3 and 54 wide.
    layout.Icon =
        QRect(Rect.left() + (Rect.width() - FIcon.width()) / 2, Rect.top() + Margin, FIcon.width(), FIcon.height());
    // QRect::bottom() is top + height - 1, hence the + 1 before the margin. Intersecting with the
    // cell clips a name box that would run below it.
    layout.Name =
        QRect(Rect.left() + Margin, layout.Icon.bottom() + 1 + Margin, Rect.width() - 2 * Margin, Metrics.height())
            .intersected(Rect);
    // A name wider than the name box is shortened in the middle with an ellipsis.
    layout.ShownName = Metrics.elidedText(Name, Qt::ElideMiddle, layout.Name.width());
    return layout;
}

QSize TComponentIcons::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return FCell;
}

void TComponentIcons::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Item) const
{
    QStyleOptionViewItem option = Option;
    // Fills the copy with the text, icon, font and state of the model item.
    initStyleOption(&option, Item);
    const TLayout layout = Layout(option.rect, option.fontMetrics, option.text);
    const bool selected = option.state & QStyle::State_Selected;
    // Disabled takes precedence over selected, both for the icon mode and for the colour group.
    const QIcon::Mode mode = !(option.state & QStyle::State_Enabled) ? QIcon::Disabled
                             : selected                              ? QIcon::Selected
                                                                     : QIcon::Normal;
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : option.state & QStyle::State_Active   ? QPalette::Active
                                                                               : QPalette::Inactive;
    // The highlight sits behind the name as shown, not across the cell.
    const int shownWidth = option.fontMetrics.horizontalAdvance(layout.ShownName) + 2;
    const QRect nameBox(layout.Name.left() + (layout.Name.width() - shownWidth) / 2, layout.Name.top(),
                        std::min(shownWidth, layout.Name.width()), layout.Name.height());

    // restore undoes the font and pen changes, so the view's painter is left as it was.
    Painter->save();
    option.icon.paint(Painter, layout.Icon, Qt::AlignCenter, mode);
    if (selected)
        Painter->fillRect(nameBox, option.palette.brush(group, QPalette::Highlight));
    Painter->setFont(option.font);
    Painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    Painter->drawText(layout.Name, Qt::AlignHCenter | Qt::AlignTop, layout.ShownName);
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = nameBox;
        // Set so that styles which draw focus frames only after keyboard navigation still draw
        // this one.
        focus.state |= QStyle::State_KeyboardFocusChange;
        // The frame's background matches what lies behind the name: the highlight when selected,
        // otherwise the window colour.
        focus.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        // Without a widget, the application style draws the frame.
        const QWidget* widget = option.widget;
        (widget != nullptr ? widget->style() : QApplication::style())
            ->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, Painter, widget);
    }
    Painter->restore();
}

} // namespace Designer

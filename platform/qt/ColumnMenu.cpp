/*
 * Lays out, paints and drives a popup menu by hand whenever at least one of its actions is
 * owner-drawn; otherwise sizing, painting, mouse and key handling are QMenu's own. ItemRects
 * places the actions top to bottom in columns that break at MF_MENUBREAK or MF_MENUBARBREAK items,
 * and sizeHint, hit-testing, painting and column moves all work from that one layout, indexed like
 * actions(). Owner-drawn items are measured and drawn by m_drawer through MEASUREITEMSTRUCT and
 * DRAWITEMSTRUCT, and the rest are painted with QPainter. m_current holds the highlighted index,
 * set by the mouse and arrow keys, and Choose triggers an item and closes the menu.
 */
#include "platform/qt/Menu_p.h"

#include "platform/qt/QtColor.h"
#include "platform/qt/SysColors.h"
#include "platform/qt/ToolkitDC.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace vell::menu_detail {
namespace {

// Empty border on all four sides: items start at it, and sizeHint adds it past the last column and
// the lowest row.
constexpr int kMargin = 3;
// Height of a separator row; its line is drawn through the middle.
constexpr int kSeparatorHeight = 7;
// Space before a plain item's label, which also holds its check mark; MeasureAction adds it on
// both sides of the text, and the label ends half of it short of the right edge.
constexpr int kTextPadding = 20;
// The platform gives every owner-drawn item the room of a check mark besides the width it asks for.
constexpr int kCheckMarkWidth = 15;

bool IsOwnerDrawn(const QAction* action)
{
    return action->property(kOwnerDraw).toBool();
}

// The two break flags are read from kBreakBits and treated alike: either one makes this action
// begin a new column.
bool StartsColumn(const QAction* action)
{
    return (action->property(kBreakBits).toUInt() & (MF_MENUBREAK | MF_MENUBARBREAK)) != 0;
}

} // namespace

ColumnMenu::ColumnMenu() = default;

// Decided afresh on every call, so adding or removing an owner-drawn action switches the menu
// between QMenu's handling and this class's at its next event.
bool ColumnMenu::HasOwnerDrawnItems() const
{
    const QList<QAction*> items = actions();
    return std::any_of(items.begin(), items.end(), [](const QAction* action) { return IsOwnerDrawn(action); });
}

// Size of one item before its column's width is applied. Owner-drawn items ask m_drawer, with the
// action's data as item ID and kItemData as item data; without a drawer the struct's zero width
// and height stand, so the item is only the check-mark width wide and zero high. Plain items get
// the text width plus kTextPadding on each side and at least 22 pixels of height.
QSize ColumnMenu::MeasureAction(QAction* action) const
{
    if (action->isSeparator())
        return {0, kSeparatorHeight};
    if (IsOwnerDrawn(action)) {
        MEASUREITEMSTRUCT measure{ODT_MENU, 0, action->data().toUInt(), 0, 0,
                                  static_cast<ULONG_PTR>(action->property(kItemData).value<quintptr>())};
        if (m_drawer)
            m_drawer->MeasureItem(&measure);
        return {static_cast<int>(measure.itemWidth) + kCheckMarkWidth, static_cast<int>(measure.itemHeight)};
    }
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(action->text()) + 2 * kTextPadding, std::max(metrics.height() + 8, 22)};
}

// Example: with kMargin 3, items 50 and 80 wide and 22 high followed by a 40-wide item that starts
// a column give rects (3,3,80,22), (3,25,80,22) and (83,3,40,22). Hidden items still take a
// zero-height slot at the current position, so every index here matches actions().
std::vector<QRect> ColumnMenu::ItemRects() const
{
    // Each column is as wide as its widest item; all items of a column take that width.
    const QList<QAction*> items = actions();
    std::vector<QRect> rects;
    rects.reserve(static_cast<size_t>(items.size()));
    int x = kMargin;
    int y = kMargin;
    size_t columnStart = 0;
    int columnWidth = 0;
    // Widens the finished column's rects to its width, then moves x past it and y back to the top
    // for the next column.
    auto closeColumn = [&](size_t end) {
        for (size_t index = columnStart; index < end; ++index)
            rects[index].setWidth(columnWidth);
        x += columnWidth;
        columnStart = end;
        columnWidth = 0;
        y = kMargin;
    };
    for (int index = 0; index < items.size(); ++index) {
        QAction* action = items.at(index);
        // A break on the first item is ignored, so it never opens an empty column.
        if (index > 0 && StartsColumn(action))
            closeColumn(static_cast<size_t>(index));
        const QSize size = action->isVisible() ? MeasureAction(action) : QSize(0, 0);
        rects.emplace_back(x, y, size.width(), size.height());
        columnWidth = std::max(columnWidth, size.width());
        y += size.height();
    }
    closeColumn(rects.size());
    return rects;
}

// Extends kMargin past the farthest right and bottom edges; with the three items in the ItemRects
// example that is 126 by 50.
QSize ColumnMenu::sizeHint() const
{
    if (!HasOwnerDrawnItems())
        return QMenu::sizeHint();
    int right = 0;
    int bottom = 0;
    for (const QRect& rect : ItemRects()) {
        right = std::max(right, rect.x() + rect.width());
        bottom = std::max(bottom, rect.y() + rect.height());
    }
    return {right + kMargin, bottom + kMargin};
}

// First rect holding the point, or -1 over the margins, below a short column's last item, or
// outside.
int ColumnMenu::IndexAt(const QPoint& position) const
{
    const std::vector<QRect> rects = ItemRects();
    for (size_t index = 0; index < rects.size(); ++index) {
        if (rects[index].contains(position))
            return static_cast<int>(index);
    }
    return -1;
}

// Out-of-range indices, -1 included, are never choosable, and neither are hidden items, separators
// or submenu entries, so the arrow keys skip them and a click on them does nothing.
bool ColumnMenu::IsChoosable(int index) const
{
    if (index < 0 || index >= actions().size())
        return false;
    const QAction* action = actions().at(index);
    return action->isVisible() && !action->isSeparator() && !action->menu();
}

void ColumnMenu::showEvent(QShowEvent* event)
{
    // Each showing starts with no item under the mouse or the keys.
    m_current = -1;
    QMenu::showEvent(event);
}

// Paints into an off-screen image first: owner-drawn items through a ToolkitImageDC on it, then
// plain items, separators and the frame with QPainter, and then shows the image in one draw.
void ColumnMenu::paintEvent(QPaintEvent* event)
{
    if (!HasOwnerDrawnItems()) {
        QMenu::paintEvent(event);
        return;
    }
    QImage buffer(size(), QImage::Format_RGB32);
    buffer.fill(ToQColor(GetSysColor(COLOR_BTNFACE)));
    const std::vector<QRect> rects = ItemRects();
    const QList<QAction*> items = actions();
    {
        // The DC lives only in this block, so it is gone before the buffer goes to
        // EndToolkitPainting and to the QPainter below.
        ToolkitImageDC dc(buffer);
        dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
        dc.SetTextColor(GetSysColor(COLOR_BTNTEXT));
        for (int index = 0; index < items.size(); ++index) {
            QAction* action = items.at(index);
            if (!IsOwnerDrawn(action) || !m_drawer || !action->isVisible())
                continue;
            const QRect& rect = rects[static_cast<size_t>(index)];
            // Desktop state flags: selected for m_current, grey and disabled together for a
            // disabled action, checked for a checked one.
            UINT state = 0;
            if (index == m_current)
                state |= ODS_SELECTED;
            if (!action->isEnabled())
                state |= ODS_GRAYED | ODS_DISABLED;
            if (action->isChecked())
                state |= ODS_CHECKED;
            // The menu passes its own QMenu pointer as the HMENU and the item's rect in widget
            // coordinates, which are also the buffer's.
            DRAWITEMSTRUCT draw{ODT_MENU,
                                0,
                                action->data().toUInt(),
                                ODA_DRAWENTIRE,
                                state,
                                reinterpret_cast<HMENU>(static_cast<QMenu*>(this)),
                                dc.GetSafeHdc(),
                                RECT{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()},
                                static_cast<ULONG_PTR>(action->property(kItemData).value<quintptr>())};
            m_drawer->DrawItem(&draw);
        }
    }
    EndToolkitPainting(buffer);

    QPainter painter(&buffer);
    for (int index = 0; index < items.size(); ++index) {
        QAction* action = items.at(index);
        if (IsOwnerDrawn(action) || !action->isVisible())
            continue;
        const QRect& rect = rects[static_cast<size_t>(index)];
        if (action->isSeparator()) {
            const int y = rect.top() + rect.height() / 2;
            painter.setPen(ToQColor(GetSysColor(COLOR_BTNSHADOW)));
            painter.drawLine(rect.left() + 2, y, rect.left() + rect.width() - 3, y);
            continue;
        }
        // Disabled items are never filled with the highlight, and their text stays grey even under
        // the mouse.
        if (index == m_current && action->isEnabled())
            painter.fillRect(rect, ToQColor(GetSysColor(COLOR_HIGHLIGHT)));
        const COLORREF text = !action->isEnabled()   ? GetSysColor(COLOR_GRAYTEXT)
                              : index == m_current ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                   : GetSysColor(COLOR_BTNTEXT);
        painter.setPen(ToQColor(text));
        const QRect textRect = rect.adjusted(kTextPadding, 0, -kTextPadding / 2, 0);
        const QString label = action->text();
        // Text after the first tab goes right-aligned; with no tab, left(-1) yields the whole
        // label and nothing is drawn on the right.
        const qsizetype tab = label.indexOf(QLatin1Char('\t'));
        painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, label.left(tab));
        if (tab >= 0)
            painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignRight, label.mid(tab + 1));
        // The check mark sits in the left padding, centred in its kTextPadding width.
        if (action->isChecked())
            painter.drawText(QRect(rect.left(), rect.top(), kTextPadding, rect.height()), Qt::AlignCenter,
                             QString(QChar(0x2713)));
    }
    // The popup's frame.
    painter.setPen(ToQColor(GetSysColor(COLOR_BTNHIGHLIGHT)));
    // Light top and left edges with shadowed right and bottom edges make the frame look raised.
    painter.drawLine(0, 0, width() - 1, 0);
    painter.drawLine(0, 0, 0, height() - 1);
    painter.setPen(ToQColor(GetSysColor(COLOR_BTNSHADOW)));
    painter.drawLine(width() - 1, 0, width() - 1, height() - 1);
    painter.drawLine(0, height() - 1, width() - 1, height() - 1);
    painter.end();

    QPainter(this).drawImage(0, 0, buffer);
}

// Repaints only when the item under the mouse changes. Items that cannot be chosen still become
// m_current but raise no hovered signal.
void ColumnMenu::mouseMoveEvent(QMouseEvent* event)
{
    if (!HasOwnerDrawnItems()) {
        QMenu::mouseMoveEvent(event);
        return;
    }
    const int index = IndexAt(event->position().toPoint());
    if (index == m_current)
        return;
    m_current = index;
    if (IsChoosable(index))
        Q_EMIT hovered(actions().at(index));
    update();
}

// A press outside the menu closes it; a press inside does nothing, because items are chosen on
// release.
void ColumnMenu::mousePressEvent(QMouseEvent* event)
{
    if (!HasOwnerDrawnItems()) {
        QMenu::mousePressEvent(event);
        return;
    }
    if (!rect().contains(event->position().toPoint()))
        close();
}

// Choose refuses disabled, hidden, separator and submenu items, so releasing over them leaves the
// menu open.
void ColumnMenu::mouseReleaseEvent(QMouseEvent* event)
{
    if (!HasOwnerDrawnItems()) {
        QMenu::mouseReleaseEvent(event);
        return;
    }
    const int index = IndexAt(event->position().toPoint());
    if (index >= 0)
        Choose(index);
}

// Leaving clears the highlight, so Return right after does nothing until an item is highlighted
// again.
void ColumnMenu::leaveEvent(QEvent* event)
{
    if (!HasOwnerDrawnItems()) {
        QMenu::leaveEvent(event);
        return;
    }
    m_current = -1;
    update();
}

// Steps through the items with wrap-around, skipping unchoosable ones, at most once round; with
// none choosable nothing changes. With no current item a step down starts at the first and a step
// up at the last. Example with four items: from 3 a step of 1 gives (3+1+4)%4 = 0, and from 0 a
// step of -1 gives 3, the added count keeping the sum from going negative.
void ColumnMenu::MoveCurrent(int step)
{
    const int count = static_cast<int>(actions().size());
    if (count == 0)
        return;
    int index = m_current;
    for (int tries = 0; tries < count; ++tries) {
        index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
        if (IsChoosable(index)) {
            m_current = index;
            Q_EMIT hovered(actions().at(index));
            update();
            return;
        }
    }
}

// The target is the nearest column left edge on the chosen side, and the last choosable item in
// that column whose top is at or above the current one wins. Without such a column or item nothing
// moves, and with no current item the first choosable item is taken.
void ColumnMenu::MoveColumn(int direction)
{
    // The item at the same height in the neighbouring column, or the nearest one above it.
    const std::vector<QRect> rects = ItemRects();
    if (m_current < 0 || rects.empty()) {
        MoveCurrent(1);
        return;
    }
    const QRect& from = rects[static_cast<size_t>(m_current)];
    int best = -1;
    int target = -1;
    for (const QRect& rect : rects) {
        const bool beside = direction > 0 ? rect.left() > from.left() : rect.left() < from.left();
        if (beside && (target < 0 || (direction > 0 ? rect.left() < target : rect.left() > target)))
            target = rect.left();
    }
    if (target < 0)
        return;
    for (size_t index = 0; index < rects.size(); ++index) {
        if (rects[index].left() == target && rects[index].top() <= from.top() && IsChoosable(static_cast<int>(index)))
            best = static_cast<int>(index);
    }
    if (best < 0)
        return;
    m_current = best;
    Q_EMIT hovered(actions().at(best));
    update();
}

// Keys not handled here are marked ignored, which leaves them to other handlers.
void ColumnMenu::keyPressEvent(QKeyEvent* event)
{
    if (!HasOwnerDrawnItems()) {
        QMenu::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
        MoveCurrent(-1);
        return;
    case Qt::Key_Down:
        MoveCurrent(1);
        return;
    case Qt::Key_Left:
        MoveColumn(-1);
        return;
    case Qt::Key_Right:
        MoveColumn(1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        Choose(m_current);
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        event->ignore();
        return;
    }
}

// Checks the enabled state as well, because IsChoosable does not; the action is triggered before
// the menu closes.
void ColumnMenu::Choose(int index)
{
    if (!IsChoosable(index) || !actions().at(index)->isEnabled())
        return;
    QAction* action = actions().at(index);
    action->trigger();
    close();
}

} // namespace vell::menu_detail

#include "platform/qt/ContextMenuKey_p.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QRect>
#include <QWidget>

#include <algorithm>

namespace vell {
namespace {

// How far inside a corner the point lands, so that a hit test there finds the window itself.
constexpr int kInset = 5;

// The part of `widget` the user works on, in its own coordinates; empty when it has none to show.
QRect CurrentPart(QWidget& widget)
{
    if (auto* view = qobject_cast<QAbstractItemView*>(&widget)) {
        const QModelIndex current = view->currentIndex();
        if (!current.isValid())
            return QRect();
        const QRect item = view->visualRect(current).intersected(view->viewport()->rect());
        return item.isEmpty() ? QRect() : QRect(view->viewport()->mapTo(view, item.topLeft()), item.size());
    }
    if (widget.testAttribute(Qt::WA_InputMethodEnabled)) {
        const QRect cursor = widget.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        if (cursor.isValid() && widget.rect().intersects(cursor))
            return cursor.intersected(widget.rect());
    }
    return QRect();
}

// The widget a control shows its items in, where the focus rests on a frame around it.
QAbstractItemView* ShownItemView(QWidget& widget)
{
    for (QAbstractItemView* view : widget.findChildren<QAbstractItemView*>()) {
        if (view->isVisible())
            return view;
    }
    return nullptr;
}

} // namespace

QPoint KeyboardContextMenuPoint(QWidget& window)
{
    QWidget* focus = QApplication::focusWidget();
    QWidget& about = focus && (focus == &window || window.isAncestorOf(focus)) ? *focus : window;
    if (const QRect part = CurrentPart(about); !part.isEmpty())
        return about.mapToGlobal(part.center());
    if (QAbstractItemView* view = ShownItemView(about)) {
        if (const QRect part = CurrentPart(*view); !part.isEmpty())
            return view->mapToGlobal(part.center());
    }
    const QPoint corner(std::min(kInset, std::max(about.width() - 1, 0)), std::min(kInset, std::max(about.height() - 1, 0)));
    return about.mapToGlobal(corner);
}

} // namespace vell

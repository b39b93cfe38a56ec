// The context menu asked for from the keyboard (the Menu key, Shift+F10): the point the request
// carries, so that a handler showing a menu or palette at the point shows it on the
// screen beside what the user is working on, as it does beside the mouse.
#pragma once

#include <QPoint>

class QWidget;

namespace vell {

// In screen coordinates, inside `window`'s widget: on its focused widget's current item or text
// cursor where it shows one, else just inside the top-left corner of the focused widget (of `window`
// itself when the focus is elsewhere).
QPoint KeyboardContextMenuPoint(QWidget& window);

} // namespace vell

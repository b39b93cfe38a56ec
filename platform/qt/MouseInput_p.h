// What a Qt mouse event says in a mouse message's arguments, the same for a window and for a
// control's widget.
#pragma once

#include "platform/qt/Wnd.h"

#include <QEvent>

namespace vell {

// The MK_ flags of a mouse message's wParam: the buttons held down and the Shift and Ctrl keys.
UINT MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// The message of a button event: down, up and double-click follow each other per button; 0 for a
// button the desktop has no such message for.
UINT ButtonMessage(QEvent::Type type, Qt::MouseButton button);

} // namespace vell

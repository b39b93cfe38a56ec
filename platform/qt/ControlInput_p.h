// Mouse and key input of a control's Qt widget, routed through the control's window first: the
// event becomes the class library's message (WM_LBUTTONDOWN, WM_KEYDOWN, ...) and runs through
// WindowProc, so a class derived from the control sees it in its handlers, and only the default
// handling (DefWindowProc, reached through Default()) hands it back to the widget. A handler that
// does not call the base class eats the event, as on the desktop.
#pragma once

#include "platform/qt/Wnd.h"

#include <functional>

class QEvent;
class QWidget;

namespace vell {

class InputRouter {
public:
    explicit InputRouter(CWnd& window) : m_window(window) {}

    // Sends the message of `event` (delivered to `widget`, whose position in the window's client
    // area maps the coordinates); `widgetDefault` is the widget's own handling. Events with no
    // message go straight to it.
    void Route(QEvent* event, QWidget* widget, const std::function<void()>& widgetDefault);
    // From DefWindowProc: runs the widget's handling of the message being routed; false when the
    // message is no routed one.
    bool RunDefault(UINT message);
    // The Qt event being routed, for the default handling; null outside Route.
    QEvent* Current() const { return m_event; }

private:
    CWnd& m_window;
    QEvent* m_event = nullptr;
    UINT m_message = 0;
    const std::function<void()>* m_default = nullptr;
};

} // namespace vell

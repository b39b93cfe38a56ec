// Mouse and key input of a control's Qt widget, routed through the control's window first: the
// event becomes the class library's message (WM_LBUTTONDOWN, WM_KEYDOWN, ...) and runs through
// WindowProc, so a class derived from the control sees it in its handlers, and only the default
// handling (DefWindowProc, reached through Default()) hands it back to the widget. A handler that
// does not call the base class eats the event, as on the desktop.
#pragma once

#include "platform/qt/Wnd.h"

#include <QObject>

#include <functional>

class QEvent;
class QWidget;

namespace vell {

// Watches the editor of an in-place label edit: Enter, and the editor losing the focus, end the
// edit keeping the text; Esc ends it cancelled. The editor keeps Enter and Esc from the control, as
// the desktop's edit box does.
class LabelEditWatch : public QObject {
public:
    LabelEditWatch(QObject* editor, std::function<void(bool cancelled)> finish)
        : QObject(editor), m_finish(std::move(finish))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(bool)> m_finish;
};

class InputRouter {
public:
    explicit InputRouter(CWnd& window) : m_window(window) {}

    // Sends the message of `event` (delivered to `widget`, whose position in the window's client
    // area maps the coordinates); `widgetDefault` is the widget's own handling. Events with no
    // message, and the dialog keys (Tab, Enter, Esc), go straight to it.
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

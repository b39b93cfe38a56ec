#include "platform/qt/ControlInput_p.h"

#include "platform/qt/MouseInput_p.h"
#include "platform/qt/ToolkitApplication.h"
#include "platform/qt/WinApp.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace vell {
namespace {

// Keys the dialog around the control acts on (next control, default and cancel buttons): they go
// past the control as the desktop's dialogs take them before it.
bool IsDialogKey(int key)
{
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter
        || key == Qt::Key_Escape;
}

} // namespace

void InputRouter::Route(QEvent* event, QWidget* widget, const std::function<void()>& widgetDefault)
{
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        message = event->type() == QEvent::MouseMove ? WM_MOUSEMOVE : ButtonMessage(event->type(), mouse->button());
        QWidget* client = m_window.GetWidget();
        const QPoint point = client ? widget->mapTo(client, mouse->position().toPoint()) : mouse->position().toPoint();
        wParam = MouseKeyFlags(mouse->buttons(), mouse->modifiers());
        lParam = MAKELPARAM(static_cast<WORD>(point.x()), static_cast<WORD>(point.y()));
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (IsDialogKey(key->key()))
            break;
        const UINT vk = VirtualKeyFromQt(key->key(), (key->modifiers() & Qt::KeypadModifier) != 0);
        if (vk == 0)
            break;
        const bool down = event->type() == QEvent::KeyPress;
        message = down ? WM_KEYDOWN : WM_KEYUP;
        wParam = vk;
        const WORD repeat = static_cast<WORD>(std::max(key->count(), 1));
        lParam = MAKELPARAM(repeat, static_cast<WORD>(down ? 0 : KF_REPEAT | KF_UP));
        break;
    }
    default:
        break;
    }
    if (message == 0) {
        widgetDefault();
        return;
    }
    // As the desktop's message loop does for every key, the windows' filters (the frames' key
    // tables) see it before the control.
    if (message == WM_KEYDOWN) {
        const vell::EventHandlerScope scope;
        MSG msg{m_window.GetSafeHwnd(), message, wParam, lParam, 0, POINT{0, 0}};
        if (FilterInputMessage(msg)) {
            event->accept();
            return;
        }
    }
    QEvent* outerEvent = std::exchange(m_event, event);
    const UINT outerMessage = std::exchange(m_message, message);
    const auto* outerDefault = std::exchange(m_default, &widgetDefault);
    const std::shared_ptr<bool> alive = m_alive;
    m_window.SendMessage(message, wParam, lParam);
    // The window has had the message; the widget's host must not hand it to the window again.
    event->accept();
    if (!*alive)
        return;
    m_event = outerEvent;
    m_message = outerMessage;
    m_default = outerDefault;
}

bool LabelEditWatch::eventFilter(QObject*, QEvent* event)
{
    if (!m_ownerAlive)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_finish(key == Qt::Key_Escape);
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut)
        m_finish(false);
    return false;
}

bool InputRouter::RunDefault(UINT message)
{
    if (!m_default || message != m_message)
        return false;
    const auto* widgetDefault = std::exchange(m_default, nullptr);
    (*widgetDefault)();
    return true;
}

} // namespace vell

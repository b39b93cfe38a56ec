// Mouse and key input of a control's Qt widget, routed through the control's window first: the
// event becomes the class library's message (WM_LBUTTONDOWN, WM_KEYDOWN, ...) and runs through
// WindowProc, so a class derived from the control sees it in its handlers, and only the default
// handling (DefWindowProc, reached through Default()) hands it back to the widget. A handler that
// does not call the base class eats the event, as on the desktop.
#pragma once

#include "platform/qt/ControlWnd.h"
#include "platform/qt/NotifyCodes.h"

#include <QAbstractScrollArea>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <type_traits>

namespace vell {

// Watches the editor of an in-place label edit: Enter, and the editor losing the focus, end the
// edit keeping the text; Esc ends it cancelled. The editor keeps Enter and Esc from the control, as
// the desktop's edit box does. The editor may outlive the control (`ownerLifetime` goes with it):
// then it finishes nothing.
class LabelEditWatch : public QObject {
public:
    LabelEditWatch(QObject* editor, QObject* ownerLifetime, std::function<void(bool cancelled)> finish)
        : QObject(editor), m_ownerAlive(ownerLifetime), m_finish(std::move(finish))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QObject> m_ownerAlive;
    std::function<void(bool)> m_finish;
};

// The messages a routed widget's input becomes: the mouse's in the client area and the keys.
constexpr bool IsRoutedInput(UINT message)
{
    return (message >= WM_MOUSEFIRST && message <= WM_MBUTTONDBLCLK) || message == WM_KEYDOWN || message == WM_KEYUP;
}

// DefWindowProc of a control that handles its routed input through a message table: while the
// control's widget exists and input is being routed through `state.router`, a routed message goes
// to the handler Messages::Find names for it, else to Messages::WidgetDefault; everything else gets
// the handling every control window gives.
template <class Messages, class Control, class State, class Widget>
LRESULT RouteInputMessage(Control& control, State& state, const Widget& widget, UINT message, WPARAM wParam,
                          LPARAM lParam)
{
    if (!widget || !IsRoutedInput(message) || !state.router.Current())
        return control.ControlWnd::DefWindowProc(message, wParam, lParam);
    const typename Messages::Message::Handler handler = Messages::Find(message);
    return (handler ? handler : &Messages::WidgetDefault)({control, state, message, wParam, lParam});
}

class InputRouter {
public:
    explicit InputRouter(CWnd& window) : m_window(window) {}
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;
    ~InputRouter() { *m_alive = false; }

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
    // Cleared when the router goes: a handler of the routed message may delete the control, whose
    // state holds the router, while Route is still on the stack.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// What a routed widget leaves to its control: the mouse buttons (and the moves) where the control
// handles them itself in place of the widget's own handling, and whether the control tells its
// parent when the widget takes or loses the focus (NM_SETFOCUS, NM_KILLFOCUS).
struct RoutedInput {
    bool ownButtons = false;
    bool ownMoves = false;
    bool notifiesFocus = false;
};

// A control's Qt widget (of class Base) whose mouse and key input goes through `router`: the
// control's window sees it first and the widget's own handling runs as the default, but where
// `input` gives the mouse to the control. A scroll area's input is placed by its viewport.
//
// The widget may outlive its control (its deletion waits for the handlers on the stack): once the
// control's lifetime object is gone, the widget handles what still reaches it on its own.
template <class Base>
class RoutedWidget : public Base {
public:
    RoutedWidget(ControlWnd& owner, InputRouter& router, QWidget* parent, RoutedInput input)
        : Base(parent), m_owner(owner), m_router(router), m_input(input), m_ownerAlive(owner.Lifetime())
    {
    }

    bool OwnerAlive() const { return !m_ownerAlive.isNull(); }

    void mousePressEvent(QMouseEvent* event) override
    {
        RouteMouse(event, m_input.ownButtons, [this, event] { Base::mousePressEvent(event); });
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        RouteMouse(event, m_input.ownButtons, [this, event] { Base::mouseReleaseEvent(event); });
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        RouteMouse(event, m_input.ownButtons, [this, event] { Base::mouseDoubleClickEvent(event); });
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        RouteMouse(event, m_input.ownMoves, [this, event] { Base::mouseMoveEvent(event); });
    }
    void keyPressEvent(QKeyEvent* event) override { Route(event, [this, event] { Base::keyPressEvent(event); }); }
    void focusInEvent(QFocusEvent* event) override
    {
        Base::focusInEvent(event);
        NotifyFocus(NM_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        Base::focusOutEvent(event);
        NotifyFocus(NM_KILLFOCUS);
    }

private:
    void Route(QEvent* event, const std::function<void()>& base)
    {
        if (!OwnerAlive()) {
            base();
            return;
        }
        if constexpr (std::is_base_of_v<QAbstractScrollArea, Base>)
            m_router.Route(event, this->viewport(), base);
        else
            m_router.Route(event, this, base);
    }
    void RouteMouse(QEvent* event, bool ownedByControl, const std::function<void()>& base)
    {
        Route(event, ownedByControl ? std::function<void()>([] {}) : base);
    }
    void NotifyFocus(UINT code)
    {
        if (!m_input.notifiesFocus || !OwnerAlive())
            return;
        NMHDR header{};
        m_owner.NotifyParent(header, code);
    }

    ControlWnd& m_owner;
    InputRouter& m_router;
    RoutedInput m_input;
    QPointer<QObject> m_ownerAlive;
};

} // namespace vell

#include "platform/qt/MouseLoop_p.h"

#include "platform/qt/MouseInput_p.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace vell {
namespace {

UINT ButtonFlag(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return MK_LBUTTON;
    case Qt::RightButton:
        return MK_RBUTTON;
    case Qt::MiddleButton:
        return MK_MBUTTON;
    default:
        return 0;
    }
}

class MouseLoopFilter : public QObject {
public:
    MouseLoopFilter(const std::function<bool(const MouseLoopInput&)>& step, QEventLoop& loop)
        : m_step(step), m_loop(loop)
    {
        const QPoint cursor = QCursor::pos();
        m_lastScreen = CPoint(cursor.x(), cursor.y());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Input that arrives after the gesture ended, before the loop returns, goes its usual way.
        if (m_done)
            return false;
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
            // A window's own event is handed on to the widget under the mouse (or the grabber), where
            // it is taken; taking it at both would count it twice.
            if (!watched->isWidgetType())
                return false;
            OfferMouse(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::KeyPress:
            // The keyboard's key reaches the window first, which hands it on to the widget with the
            // focus: taken at the window, Escape would never arrive.
            if (!watched->isWidgetType())
                return false;
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                Offer({MouseLoopInput::Kind::Escape, m_lastScreen, 0, m_lastKeyState});
            return true;
        case QEvent::ShortcutOverride:
            // Claimed, so no shortcut acts on the key; the key itself is then swallowed above.
            event->accept();
            return true;
        case QEvent::KeyRelease:
        case QEvent::Wheel:
            return true;
        default:
            return false;
        }
    }

private:
    void OfferMouse(QWidget* widget, QMouseEvent* mouse)
    {
        const QPoint screen = widget->mapToGlobal(mouse->position().toPoint());
        MouseLoopInput input;
        input.screen = CPoint(screen.x(), screen.y());
        input.keyState = MouseKeyFlags(mouse->buttons(), mouse->modifiers());
        switch (mouse->type()) {
        case QEvent::MouseButtonDblClick:
            if (mouse->button() == Qt::LeftButton) {
                input.kind = MouseLoopInput::Kind::DoubleClick;
                input.button = MK_LBUTTON;
                break;
            }
            [[fallthrough]];
        case QEvent::MouseButtonPress:
            input.kind = MouseLoopInput::Kind::Press;
            input.button = ButtonFlag(mouse->button());
            break;
        case QEvent::MouseButtonRelease:
            input.kind = MouseLoopInput::Kind::Release;
            input.button = ButtonFlag(mouse->button());
            break;
        default:
            input.kind = MouseLoopInput::Kind::Move;
            break;
        }
        m_lastScreen = input.screen;
        m_lastKeyState = input.keyState;
        Offer(input);
        // Posted, the copy arrives once the loop has returned.
        if (m_done && input.kind == MouseLoopInput::Kind::DoubleClick)
            QCoreApplication::postEvent(widget, mouse->clone());
    }

    void Offer(const MouseLoopInput& input)
    {
        if (m_step(input))
            return;
        m_done = true;
        m_loop.quit();
    }

    const std::function<bool(const MouseLoopInput&)>& m_step;
    QEventLoop& m_loop;
    CPoint m_lastScreen;
    UINT m_lastKeyState = 0;
    bool m_done = false;
};

} // namespace

void RunMouseLoop(const std::function<bool(const MouseLoopInput&)>& step)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return;
    QEventLoop loop;
    MouseLoopFilter filter(step, loop);
    application->installEventFilter(&filter);
    // A press that arrives as a posted event starts this loop while the events posted after it wait
    // in the same batch; without a wake the loop would sleep past them until some unrelated event.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
    loop.exec();
    application->removeEventFilter(&filter);
}

} // namespace vell

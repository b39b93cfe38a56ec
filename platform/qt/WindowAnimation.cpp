#include "platform/qt/WindowAnimation.h"

#include "platform/base/SteadyClock.h"
#include "platform/qt/Wnd.h"

#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace vell {
namespace {

// One axis of a wipe or slide: the visible span [low, high) of `extent` has lost `delta` at its low
// edge when showing towards the negative side or hiding towards the positive one, at its high edge
// otherwise; with both directions the negative one wins. A slide shows the picture moving with the
// edge.
void WipeAxis(bool negative, bool positive, bool hiding, bool slide, int extent, int delta, LONG& low, LONG& high,
              LONG& source)
{
    if (!negative && !positive)
        return;
    const bool atLow = negative ? !hiding : hiding;
    if (atLow) {
        low = delta;
        source = slide ? 0 : delta;
    } else {
        high = extent - delta;
        source = slide ? delta : 0;
    }
}

} // namespace

AnimationFrame WindowAnimationFrame(int width, int height, double hidden, DWORD flags)
{
    const double f = std::clamp(hidden, 0.0, 1.0);
    const bool slide = (flags & AW_SLIDE) != 0;
    const bool hiding = (flags & AW_HIDE) != 0;
    AnimationFrame frame{{0, 0, width, height}, {0, 0}};
    if (flags & AW_CENTER) {
        const int dx = static_cast<int>((width / 2) * f);
        const int dy = static_cast<int>((height / 2) * f);
        frame.visible = {dx, dy, width - dx, height - dy};
        frame.source = {dx, dy};
        return frame;
    }
    const int dx = static_cast<int>(width * f);
    const int dy = static_cast<int>(height * f);
    WipeAxis((flags & AW_HOR_NEGATIVE) != 0, (flags & AW_HOR_POSITIVE) != 0, hiding, slide, width, dx,
             frame.visible.left, frame.visible.right, frame.source.x);
    WipeAxis((flags & AW_VER_NEGATIVE) != 0, (flags & AW_VER_POSITIVE) != 0, hiding, slide, height, dy,
             frame.visible.top, frame.visible.bottom, frame.source.y);
    return frame;
}

namespace {

constexpr const char* kAnimationName = "vell-window-animation";

// Lives as a child of the animated widget, so it goes with it.
class WindowAnimator : public QObject {
public:
    WindowAnimator(QWidget* widget, int time, DWORD flags)
        : QObject(widget), m_widget(widget), m_time(time), m_flags(flags), m_home(widget->pos()), m_placed(m_home)
    {
        setObjectName(QLatin1String(kAnimationName));
        m_start = SteadyNow();
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Step(); });
        m_timer.start(10);
        Step();
        if (m_widget && objectName() == QLatin1String(kAnimationName))
            m_widget->show();
    }

    // Puts the window in its final state and goes.
    void Finish()
    {
        setObjectName(QString());
        m_timer.stop();
        if (m_widget) {
            m_widget->clearMask();
            // A window the program moved meanwhile stays where it was put.
            if (m_widget->pos() == m_placed)
                m_widget->move(m_home);
            m_widget->setVisible((m_flags & AW_HIDE) == 0);
        }
        deleteLater();
    }

private:
    void Step()
    {
        if (!m_widget)
            return;
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(SteadyNow() - m_start).count();
        if (elapsed > m_time) {
            Finish();
            return;
        }
        const double part = static_cast<double>(elapsed) / m_time;
        const double hidden = (m_flags & AW_HIDE) ? part : 1.0 - part;
        const AnimationFrame frame = WindowAnimationFrame(m_widget->width(), m_widget->height(), hidden, m_flags);
        // The picture's (sx, sy) shows at the frame's corner: shift the window by the difference and
        // let only the frame's size show.
        const QPoint shift(frame.visible.left - frame.source.x, frame.visible.top - frame.source.y);
        const int width = std::max(0, static_cast<int>(frame.visible.right - frame.visible.left));
        const int height = std::max(0, static_cast<int>(frame.visible.bottom - frame.visible.top));
        m_placed = m_home + shift;
        m_widget->move(m_placed);
        if (width == 0 || height == 0)
            m_widget->setMask(QRegion(-1, -1, 1, 1)); // nothing shows; an empty mask would clear it
        else
            m_widget->setMask(QRegion(frame.source.x, frame.source.y, width, height));
    }

    QPointer<QWidget> m_widget;
    int m_time;
    DWORD m_flags;
    QPoint m_home;
    // Where the last frame put the window.
    QPoint m_placed;
    SteadyTime m_start;
    QTimer m_timer;
};

WindowAnimator* RunningAnimator(const QWidget* widget)
{
    return widget ? widget->findChild<WindowAnimator*>(QLatin1String(kAnimationName), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

} // namespace

BOOL AnimateWindowEmulated(CWnd* window, DWORD time, DWORD flags)
{
    QWidget* widget = window ? window->GetWidget() : nullptr;
    if (!widget)
        return TRUE;
    if (WindowAnimator* running = RunningAnimator(widget)) {
        running->Finish();
    }
    const int duration = static_cast<int>(std::min<DWORD>(time, 60000));
    if (duration <= 0) {
        widget->setVisible((flags & AW_HIDE) == 0);
        return TRUE;
    }
    new WindowAnimator(widget, duration, flags);
    return TRUE;
}

bool IsWindowAnimating(const CWnd* window)
{
    return window && RunningAnimator(window->GetWidget()) != nullptr;
}

} // namespace vell

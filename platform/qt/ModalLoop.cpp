/*
 * Keeps one process-wide list of windows that running modal loops leave enabled but waiting, and
 * puts the activation and the focus back when a loop ends. A ModalLoopScope ends the mouse capture
 * and pushes its waiting window when it is made. End, which takes effect once whether called
 * directly or by the destructor, takes that window off the list and restores the noted window and
 * focus widget. WaitsForModalLoop answers from the list, or from a disabled top-level window.
 */
#include "platform/qt/ModalLoop_p.h"

#include <QApplication>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace vell {
namespace {

// The windows loops keep waiting, innermost last; a loop adds one and takes it away again.
std::vector<QPointer<QWidget>>& WaitingWindows()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

bool UsableForFocus(const QWidget* widget)
{
    return widget != nullptr && widget->isVisible() && widget->isEnabled();
}

} // namespace

// The waiting widget is stored as its top-level window, so the list holds top-levels only, which
// is what WaitsForModalLoop compares against.
ModalLoopScope::ModalLoopScope(QWidget* waiting)
    : m_activeBefore(QApplication::activeWindow()), m_focusBefore(QApplication::focusWidget()),
      m_waiting(waiting != nullptr ? waiting->window() : nullptr)
{
    EndMouseCaptureForModalLoop();
    if (m_waiting)
        WaitingWindows().push_back(m_waiting);
}

ModalLoopScope::~ModalLoopScope()
{
    End();
}

void ModalLoopScope::End()
{
    // The first call sets m_ended and goes on; a later call, such as the destructor after an
    // explicit End, returns here and does nothing.
    if (std::exchange(m_ended, true))
        return;
    if (m_waiting) {
        auto& windows = WaitingWindows();
        // The search runs from the back, so that with nested loops only the innermost entry goes:
        // a list [A, B, A] becomes [A, B]. std::next(it).base() is the forward iterator to the
        // element that the reverse iterator points at.
        const auto it = std::find(windows.rbegin(), windows.rend(), m_waiting);
        if (it != windows.rend())
            windows.erase(std::next(it).base());
    }
    // The QPointer of a window destroyed while its loop ran reads null, and is dropped here rather
    // than left in the list.
    std::erase_if(WaitingWindows(), [](const QPointer<QWidget>& window) { return window.isNull(); });

    QWidget* back = m_returnTo ? m_returnTo.data() : m_activeBefore.data();
    if (back == nullptr || !back->window()->isVisible())
        return;
    QWidget* window = back->window();
    // The user moved on to another window of the program while the loop ran (the help): it keeps
    // the keyboard.
    if (QWidget* active = QApplication::activeWindow(); active != nullptr && active->isVisible() && active != window)
        return;
    // The old focus widget gets the focus back only if it is still visible and enabled and still
    // lies in the window being returned to, and only when the current focus is missing, elsewhere
    // or unusable. A widget of that window that took the focus properly keeps it.
    const bool focusHome = UsableForFocus(m_focusBefore) && m_focusBefore->window() == window;
    QWidget* focus = QApplication::focusWidget();
    if (focusHome && (focus == nullptr || focus->window() != window || !UsableForFocus(focus)))
        m_focusBefore->setFocus(Qt::ActiveWindowFocusReason);
    if (QApplication::activeWindow() != window)
        window->activateWindow();
}

bool WaitsForModalLoop(const QWidget* window)
{
    if (window == nullptr)
        return false;
    const QWidget* top = window->window();
    if (!top->isEnabled())
        return true;
    const auto& windows = WaitingWindows();
    return std::any_of(windows.begin(), windows.end(),
                       [top](const QPointer<QWidget>& waiting) { return waiting.data() == top; });
}

} // namespace vell

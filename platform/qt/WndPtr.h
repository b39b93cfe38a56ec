// How an owner keeps a window it does not own: a modeless dialog or tool window that deletes itself
// (delete this in PostNcDestroy) when the user closes it. The pointer holds the window's handle
// along with the object and answers null once that window is destroyed, so the owner never follows
// a pointer to a deleted object. Handles are not reused soon (platform/base), so a new window at
// the same address is never taken for the old one.
//
//     vell::WndPtr<CToolDialog> m_tool;
//     ...
//     if (CToolDialog* tool = m_tool.get()) tool->ShowWindow(SW_SHOW); else open a new one
#pragma once

#include "platform/qt/Wnd.h"

namespace vell {

template <class Window>
class WndPtr {
public:
    WndPtr() = default;
    // Takes the window as it is now: an object whose window is not made yet counts as gone.
    WndPtr(Window* window) : m_window(window), m_hWnd(window ? window->GetSafeHwnd() : nullptr) {}
    WndPtr& operator=(Window* window) { return *this = WndPtr(window); }

    // The object while its window lives; null before it was made and after it was destroyed.
    Window* get() const
    {
        if (!m_hWnd || CWnd::FromHandle(m_hWnd) != static_cast<const CWnd*>(m_window))
            return nullptr;
        return m_window;
    }
    Window* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    HWND GetSafeHwnd() const { return get() ? m_hWnd : nullptr; }

private:
    Window* m_window = nullptr;
    HWND m_hWnd = nullptr;
};

} // namespace vell

// The DCs a window's handlers draw with, all on the window's back buffer: CPaintDC inside OnPaint
// (clipped to what is being painted; the paint shows the buffer when it ends), CClientDC and
// CWindowDC outside a paint (a tool tracking the mouse), which ask the window to show the buffer
// again when they go, without invalidating what OnPaint drew.
#pragma once

#include "platform/base/Messages.h"
#include "platform/qt/WindowDC.h"

class CWnd;

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint{0, 0, 0, 0};
};

class CPaintDC : public vell::BackBufferDC {
public:
    explicit CPaintDC(CWnd* pWnd);

    PAINTSTRUCT m_ps;
    HWND m_hWnd;
};

class CClientDC : public vell::BackBufferDC {
public:
    explicit CClientDC(CWnd* pWnd);

    HWND m_hWnd;

protected:
    CClientDC(CWnd* pWnd, QImage& buffer);
};

// The whole window in window coordinates: the drawn frame of a window that has one
// (CWnd::UseDrawnFrame), else the client area, which is then the whole window.
class CWindowDC : public CClientDC {
public:
    explicit CWindowDC(CWnd* pWnd);
};

namespace vell {

// Makes the window layer erase backgrounds through a toolkit DC, so OnEraseBkgnd gets a real one;
// the application calls it once at start.
void InstallToolkitWindowDCs();

} // namespace vell

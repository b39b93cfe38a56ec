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
};

// Our windows draw no frame of their own, so the whole window is its client area.
class CWindowDC : public CClientDC {
public:
    explicit CWindowDC(CWnd* pWnd) : CClientDC(pWnd) {}
};

namespace vell {

// Makes the window layer erase backgrounds through a toolkit DC, so OnEraseBkgnd gets a real one;
// the application calls it once at start.
void InstallToolkitWindowDCs();

} // namespace vell

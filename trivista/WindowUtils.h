// Placement helpers of the control's dialogs and pages.
#pragma once

#include "platform/base/CArchive.h"
#include "platform/qt/Wnd.h"

class CBitmap;

namespace trivista {

// Enables or disables the `count` controls that follow `control` in tab order; stops at the last
// sibling, so a count past the end touches only those that exist.
void EnableNextControls(CWnd* control, BOOL enable, int count);

// Centres a child window across (or down) its parent's client area, keeping its size and its other
// coordinate.
void CenterWindowHorz(CWnd* window, BOOL repaint);
void CenterWindowVert(CWnd* window, BOOL repaint);

// Prints the window, frame and children included, into `bitmap`, made here as large as the window.
// The window is shown for the print and hidden again afterwards, neither time redrawn.
void CaptureWindowBitmap(HWND window, CBitmap* bitmap);

// Shows or hides a window animated (the flags of the desktop's window animation). The desktop offers
// no animation call here, so the first call settles on the emulation for the whole process.
BOOL AnimateWindowCompat(CWnd* window, DWORD time, DWORD flags);
// Runs from the event loop and returns at once; the window reaches its final state after `time`.
BOOL EmulateAnimateWindow(HWND window, DWORD time, DWORD flags);

// The settings record of a window in the control's archive: stored whole as the window has it now;
// loaded by reading past the tag, whatever it says, and applying the fields after it.
template <class Window>
void SerializeWindowRecord(Window& window, CArchive& ar)
{
    if (ar.IsStoring()) {
        Window::WriteRecord(ar, window.GetRecord());
        return;
    }
    CString tag;
    ar >> tag;
    window.ApplyRecord(Window::ReadRecordBody(ar));
}

} // namespace trivista

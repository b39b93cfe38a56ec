// Window client areas without a window system, for code that is handed only a window handle and
// draws into it: the OpenGL layer, DirectDraw primary surfaces. Any HWND of platform/base can be
// given a client size and an image, what the window shows. GetDC hands out a DC that draws into
// that image; a finished frame is presented into it whole or edited in place. The toolkit's window
// of a handle (platform/qt) keeps the size in step and paints the image whenever it changes;
// headless code and tests make a window of their own with CreateVirtualWindow.
//
// Entries are keyed by handle value and checked against platform/base on every look-up: the
// client area of a destroyed window is gone with it, and a stale or made-up handle is refused.
// The table is safe from any thread; an image is not meant for two threads drawing at once.
#pragma once

#include "platform/base/Messages.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/PixelBuffer.h"

#include <functional>

namespace vell {

// A message window (it handles nothing) with a width × height client area, black. DestroyWindow
// ends both. Null for a negative size.
HWND CreateVirtualWindow(int width, int height);

// Gives an existing window a client area of width × height, or resizes the one it has: the image
// keeps what it showed where old and new overlap, the rest is black. FALSE for a handle that names
// no window or a negative size. A zero size is allowed (a minimised window).
BOOL SetVirtualWindowSize(HWND hwnd, int width, int height);

// Where the window's top-left corner lies on the screen, for GetWindowRect; (0, 0) until set.
BOOL SetVirtualWindowOrigin(HWND hwnd, POINT origin);

// Takes the client area away again; DCs handed out earlier stay valid but no longer show anywhere.
void RemoveVirtualWindow(HWND hwnd);

bool IsVirtualWindow(HWND hwnd);

// A copy of what the window shows; empty for a handle without a client area.
PixelBuffer VirtualWindowImage(HWND hwnd);

// Copies the frame into the window's image with its top-left corner at the client origin, cut at
// the client edge, and asks for a repaint. FALSE for a handle without a client area.
BOOL PresentToVirtualWindow(HWND hwnd, const PixelBuffer& frame);

// Lets edit change the image in place (under the table's lock: it must not call back into this
// table), then asks for a repaint. FALSE for a handle without a client area.
BOOL EditVirtualWindowImage(HWND hwnd, const std::function<void(PixelBuffer&)>& edit);

// Called on the presenting thread after the image changed (a present, an edit, the ReleaseDC of a
// window DC); the toolkit's window schedules its paint here. An empty hook removes it.
void SetVirtualWindowRepaintHook(HWND hwnd, std::function<void()> hook);

} // namespace vell

// A DC that draws into the window's image (OBJ_DC, the image DC's drawing). Every call makes a new
// one; each stays valid until ReleaseDC. Null for a handle without a client area.
HDC GetDC(HWND hwnd);
// Ends a DC of GetDC and asks the window for a repaint: 1 when released, 0 when dc is no DC of hwnd.
int ReleaseDC(HWND hwnd, HDC dc);
// The window a DC of GetDC draws into; null for any other DC.
HWND WindowFromDC(HDC dc);

// The client area, (0, 0) to its size; FALSE (rect untouched) for a handle without a client area
// or a null rect.
BOOL GetClientRect(HWND hwnd, LPRECT rect);
// The window on the screen: the client area moved to the window's origin (these windows have no
// frame).
BOOL GetWindowRect(HWND hwnd, LPRECT rect);

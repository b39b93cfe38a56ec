// The call-window hook (WH_CALLWNDPROC) for the one message the program sends to every top-level
// window that nobody posts: WM_DISPLAYCHANGE, raised when a screen's size or colour depth changes.
// Also the desktop's capabilities a control records to compare with such a change.
#pragma once

#include "platform/base/Messages.h"
#include "platform/base/WinTypes.h"

struct HHOOK__;
using HHOOK = HHOOK__*;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

constexpr int WH_CALLWNDPROC = 4;
constexpr int HC_ACTION = 0;
constexpr UINT WM_DISPLAYCHANGE = 0x007E;

// What a call-window hook receives in lParam.
struct CWPSTRUCT {
    LPARAM lParam;
    WPARAM wParam;
    UINT message;
    HWND hwnd;
};

// Only WH_CALLWNDPROC on the calling thread (threadId 0 or the caller's) is known; null otherwise.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
// Runs the hooks installed before `hook` on its thread; 0 when there is none.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

namespace vell {

// Tells the calling thread's call-window hooks, newest first, that the display now has
// `bitsPerPixel` and `width` x `height` pixels; the desktop's capabilities answer that mode from then
// on. The primary screen's own changes of size or depth arrive here too.
void SendDisplayChange(int bitsPerPixel, int width, int height);

// The desktop window's device capabilities: HORZRES, VERTRES, BITSPIXEL, LOGPIXELSX and LOGPIXELSY
// of the primary screen; 0 for other indices.
int DesktopDeviceCaps(int index);

} // namespace vell

// Showing and hiding a window with a roll, slide or centre animation, as the desktop's window
// animation call does. Frames are driven by the event loop (no nested loop, no sleeping): the call
// returns at once, and the window is visible, partly masked, until the last frame puts it in its
// final state. An animation stops when its window goes, or when a new one starts on the window.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

class CWnd;

constexpr DWORD AW_HOR_POSITIVE = 0x00000001;
constexpr DWORD AW_HOR_NEGATIVE = 0x00000002;
constexpr DWORD AW_VER_POSITIVE = 0x00000004;
constexpr DWORD AW_VER_NEGATIVE = 0x00000008;
constexpr DWORD AW_CENTER = 0x00000010;
constexpr DWORD AW_HIDE = 0x00010000;
constexpr DWORD AW_ACTIVATE = 0x00020000;
constexpr DWORD AW_SLIDE = 0x00040000;
constexpr DWORD AW_BLEND = 0x00080000;

namespace vell {

// One frame: the part of the window that shows (in the window's own coordinates, before any slide)
// and the offset of the picture drawn there. `hidden` is the fraction not visible, 0 to 1.
struct AnimationFrame {
    RECT visible;
    POINT source;
};
AnimationFrame WindowAnimationFrame(int width, int height, double hidden, DWORD flags);

// Starts the animation; always TRUE. A time of 0 or less puts the window in its final state at once.
BOOL AnimateWindowEmulated(CWnd* window, DWORD time, DWORD flags);
// True while an animation runs on the window.
bool IsWindowAnimating(const CWnd* window);

} // namespace vell

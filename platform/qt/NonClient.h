// The frame a window draws itself: the messages of its non-client area, the hit-test codes, the
// system commands that move and size a window, the metrics of frames and small captions, and the
// frame controls (caption buttons, scroll arrows) drawn the desktop's way.
//
// A window that asks for a drawn frame (CWnd::UseDrawnFrame) gets strips around its client area
// from its style: the sizing frame (WS_THICKFRAME) and a small caption (WS_CAPTION) on top. The
// window hit-tests points of the strips (WM_NCHITTEST), paints them (WM_NCPAINT, drawing with a
// CWindowDC in window coordinates) and hears of presses on them (WM_NCLBUTTONDOWN ...); a press on
// the caption or on the sizing frame moves or sizes the window through WM_SYSCOMMAND, from the
// event loop as the mouse moves, with WM_ENTERSIZEMOVE, WM_MOVING or WM_SIZING, WM_EXITSIZEMOVE.
// With the system menu (WS_SYSMENU) the caption carries a close button at its right (HTCLOSE); a
// press on it shows it pushed while the mouse stays over it, and a release over it sends SC_CLOSE,
// which closes the window through WM_CLOSE.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/Messages.h"
#include "platform/gdi/GdiTypes.h"

class CDC;
class CWnd;

constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_SIZING = 0x0214;
constexpr UINT WM_MOVING = 0x0216;
constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
constexpr UINT WM_EXITSIZEMOVE = 0x0232;
// Draws the window (wParam the target DC, lParam PRF_ flags) as it shows, frame included, at the
// DC's origin; every window answers it, hidden ones too.
constexpr UINT WM_PRINT = 0x0317;
constexpr UINT PRF_CHECKVISIBLE = 0x0001;
constexpr UINT PRF_NONCLIENT = 0x0002;
constexpr UINT PRF_CLIENT = 0x0004;
constexpr UINT PRF_ERASEBKGND = 0x0008;
constexpr UINT PRF_CHILDREN = 0x0010;

// The extended style of a window with a raised edge (kept for GetExStyle only).
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;

// Hit-test codes (HTCLIENT is Wnd.h's).
constexpr int HTNOWHERE = 0;
constexpr int HTCAPTION = 2;
constexpr int HTVSCROLL = 7;
constexpr int HTLEFT = 10;
constexpr int HTRIGHT = 11;
constexpr int HTTOP = 12;
constexpr int HTTOPLEFT = 13;
constexpr int HTTOPRIGHT = 14;
constexpr int HTBOTTOM = 15;
constexpr int HTBOTTOMLEFT = 16;
constexpr int HTBOTTOMRIGHT = 17;
constexpr int HTBORDER = 18;
constexpr int HTCLOSE = 20;

// System commands (wParam of WM_SYSCOMMAND; the low four bits carry the hit-test detail).
constexpr UINT SC_SIZE = 0xF000;
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_CLOSE = 0xF060;

// The edge being dragged (wParam of WM_SIZING).
constexpr UINT WMSZ_LEFT = 1;
constexpr UINT WMSZ_RIGHT = 2;
constexpr UINT WMSZ_TOP = 3;
constexpr UINT WMSZ_TOPLEFT = 4;
constexpr UINT WMSZ_TOPRIGHT = 5;
constexpr UINT WMSZ_BOTTOM = 6;
constexpr UINT WMSZ_BOTTOMLEFT = 7;
constexpr UINT WMSZ_BOTTOMRIGHT = 8;

// What a window asks of its moving and sizing (lParam of WM_GETMINMAXINFO).
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// System metrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CYSMCAPTION = 51;
constexpr int SM_CXSMSIZE = 52;
constexpr int SM_CYSMSIZE = 53;

// The size of a part of the desktop's windows, in pixels; 0 for an index the layer does not know.
int GetSystemMetrics(int nIndex);

// Frame controls.
constexpr UINT DFC_CAPTION = 1;
constexpr UINT DFC_SCROLL = 3;
constexpr UINT DFCS_CAPTIONCLOSE = 0x0000;
constexpr UINT DFCS_CAPTIONRESTORE = 0x0003;
constexpr UINT DFCS_SCROLLUP = 0x0000;
constexpr UINT DFCS_SCROLLDOWN = 0x0001;
constexpr UINT DFCS_SCROLLLEFT = 0x0002;
constexpr UINT DFCS_SCROLLRIGHT = 0x0003;
constexpr UINT DFCS_INACTIVE = 0x0100;
constexpr UINT DFCS_PUSHED = 0x0200;

// Draws a caption button or a scroll arrow filling the rectangle: a raised button (sunken when
// pushed) with its glyph, grey when inactive. FALSE for a type or glyph it does not know.
BOOL DrawFrameControl(CDC* pDC, LPRECT lprc, UINT uType, UINT uState);

namespace vell {

// The strips a drawn frame leaves around the client area for a window of this style: the sizing
// frame on every side and the small caption (WS_CAPTION) above the client area.
RECT FrameInsets(DWORD style);

// The close button of a drawn frame's caption in window coordinates, for a window of this style and
// size; empty without a caption or a system menu.
RECT CaptionCloseRect(DWORD style, SIZE window);

// WM_PRINT's answer: the window as it shows (with its children for PRF_CHILDREN) drawn into the DC.
void PrintWindowInto(CWnd& window, HDC hdc, UINT flags);

} // namespace vell

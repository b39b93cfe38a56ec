// The scroll bar control. As on the desktop it does not move by itself: what the user does reaches
// the parent as WM_HSCROLL (WM_VSCROLL for SBS_VERT) with an SB_ code and the bar's handle, and the
// parent moves the bar with SetScrollPos. Only a dragged thumb follows the mouse; released, it goes
// back unless the parent took its position.
#pragma once

#include "platform/qt/ControlWnd.h"

#include <memory>

// Styles.
constexpr DWORD SBS_HORZ = 0x0000;
constexpr DWORD SBS_VERT = 0x0001;

// The scroll codes (SB_LINEUP ...) are Wnd.h's.

// Which bar: a window's own (SB_HORZ, SB_VERT) or a scroll bar control (SB_CTL).
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;

// Messages.
constexpr UINT SBM_SETPOS = 0x00E0;
constexpr UINT SBM_GETPOS = 0x00E1;
constexpr UINT SBM_SETRANGE = 0x00E2;
constexpr UINT SBM_GETRANGE = 0x00E3;
constexpr UINT SBM_SETRANGEREDRAW = 0x00E6;
constexpr UINT SBM_SETSCROLLINFO = 0x00E9;
constexpr UINT SBM_GETSCROLLINFO = 0x00EA;

// What a SCROLLINFO carries.
constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

struct SCROLLINFO {
    UINT cbSize;
    UINT fMask;
    int nMin;
    int nMax;
    UINT nPage;
    int nPos;
    int nTrackPos;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;

namespace vell {
struct ScrollBarParts;
}

class CScrollBar : public vell::ControlWnd {
public:
    CScrollBar();
    ~CScrollBar() override;

    using vell::ControlWnd::Create;

    // The previous position; the position stays inside the range (less the page, when one is set).
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    int GetScrollPos() const;
    // The range starts as 0 to 100.
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int* lpMinPos, int* lpMaxPos) const;
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    // The last position is nMax - nPage + 1 when a page is set.
    int GetScrollLimit();

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* MakeControl(QWidget* parent) override;

private:
    struct Messages;

    void Apply();

    std::unique_ptr<vell::ScrollBarParts> m_parts;
};

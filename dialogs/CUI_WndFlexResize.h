// Keeps one child window at fixed distances from the edges of its parent's client area. The first
// layout call of each kind records the geometry that later calls keep; the object does not watch
// sizes itself: its owner calls a layout from its own size handling. It derives from CWnd only to be
// a window object and never creates a window of its own.
#pragma once

#include "platform/qt/Wnd.h"

class CUI_WndFlexResize : public CWnd {
public:
    // Anchor flags. Stretching a side needs its opposite side kept too: 4 without 1, or 8 without 2,
    // changes nothing.
    static constexpr DWORD KeepLeft = 0x1;
    static constexpr DWORD KeepTop = 0x2;
    static constexpr DWORD KeepRight = 0x4;
    static constexpr DWORD KeepBottom = 0x8;

    // Neither window is owned. Without a parent, the controlled window's parent is taken at the
    // first layout.
    explicit CUI_WndFlexResize(CWnd* pWnd, CWnd* pParent = nullptr);

    // Keeps all four margins of the first call. FALSE, moving nothing, once the window is destroyed.
    BOOL FitToParent();
    // Keeps what the anchor flags say (KeepLeft | KeepTop: the first position and size); with the
    // clamp flag never left of or above the first position, never smaller than the first size.
    // FALSE, moving nothing, once the window is destroyed.
    BOOL Reposition();

    // Set by the owner before the first layout.
    BOOL m_bClamp = FALSE;
    DWORD m_dwAnchor = KeepLeft | KeepTop;

private:
    // The parent's client rectangle and the window's rectangle in the parent's client coordinates;
    // false when the window no longer exists or has no parent.
    bool ReadGeometry(CRect& client, CRect& window);
    void RecordMargins(const CRect& client, const CRect& window);

    CWnd* m_pWnd;
    CWnd* m_pParent;
    BOOL m_bFirstReposition = TRUE;
    BOOL m_bFirstFit = TRUE;

    // In the parent's client coordinates, shared by both layouts.
    int m_nLeftMargin = 0; // window left - client left
    int m_nRightEdge = 0; // client right - window left
    int m_nRightMargin = 0; // client right - window right
    int m_nWidth = 0;
    int m_nTopMargin = 0; // window top - client top
    int m_nBottomEdge = 0; // client bottom - window top
    int m_nBottomMargin = 0; // client bottom - window bottom
    int m_nHeight = 0;
};

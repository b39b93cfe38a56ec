// A view with a scroll area: the total size in logical units of a mapping mode, scroll bars (Qt's)
// that show while the area is larger than the window, and OnPrepareDC moving the viewport origin by
// the scroll position, so OnDraw draws in logical units as if nothing were scrolled.
#pragma once

#include "platform/gdi/CoordinateMapping.h"
#include "platform/qt/View.h"

#include <memory>

class CBrush;
class QScrollBar;

namespace vell {
class ScrollBarLink;
}

class CScrollView : public CView {
    DECLARE_DYNAMIC(CScrollView)
public:
    CScrollView();
    ~CScrollView() override;

    // Page and line sizes of 0 take a tenth of the total and a tenth of the page.
    static const SIZE sizeDefault;
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);

    // Logical units; clamped to the scroll area.
    void ScrollToPosition(POINT pt);
    CPoint GetScrollPosition() const;
    CPoint GetDeviceScrollPosition() const;
    CSize GetTotalSize() const { return m_totalLog; }
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
    int GetMapMode() const { return m_nMapMode; }
    // Fills what lies outside the scroll area in the window (when the window is larger).
    void FillOutsideRect(CDC* pDC, CBrush* pBrush);

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    // Scrolls by a device-unit amount; FALSE when nothing would move.
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);
    // A scroll-bar code (LOBYTE horizontal, HIBYTE vertical; 0xFF for none) and thumb position.
    virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);

protected:
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

    // Logical units to device units without the scroll position: the mapping mode's own, unless a
    // derived view scales it (the zoom view).
    virtual vell::CoordinateMapping ScrollMapping() const;
    // The device sizes and the scroll bars anew from the logical sizes, after ScrollMapping changed.
    void RecalcDeviceSizes();
    virtual void ScrollToDevicePosition(CPoint device);
    // The whole widget, as if no scroll bar took room.
    CSize ClientSizeWithoutBars() const;

    int m_nMapMode = 0;
    CSize m_totalLog;
    CSize m_pageLog;
    CSize m_lineLog;
    CSize m_totalDev;
    CSize m_pageDev;
    CSize m_lineDev;

private:
    friend class vell::ScrollBarLink;
    void UpdateBars();
    CPoint ClampDevice(CPoint device) const;

    CPoint m_scrollDev;
    QScrollBar* m_hBar = nullptr;
    QScrollBar* m_vBar = nullptr;
    // Owned here, not by the widget: the widget may outlive the view.
    std::unique_ptr<vell::ScrollBarLink> m_link;
    bool m_bInsideUpdate = false;
};

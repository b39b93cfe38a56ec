// The overview of a pan view: the whole scroll area drawn small (through the view's own OnDraw) with
// the part the view shows outlined. Dragging the outline, or clicking beside it, scrolls the view. It
// is a small tool window of its own, or a child of whatever window SetParent gives it; it deletes
// itself with its window and leaves its view's list then.
#pragma once

#include "platform/qt/Wnd.h"

class SECPanView;

namespace vell {
class CoordinateMapping;
}

class SECPanWnd : public CWnd {
    DECLARE_DYNAMIC(SECPanWnd)
public:
    explicit SECPanWnd(SECPanView* pPanView);
    ~SECPanWnd() override;

    // A hidden tool window at rect (screen coordinates) with the title; a child of pParentWnd when
    // one is given (rect then in its client coordinates).
    virtual BOOL Create(CRect rect, LPCTSTR lpszTitle, CWnd* pParentWnd = nullptr);
    // Joins the view's overview windows once made. Without a parent the window is top-level whatever
    // WS_CHILD says, a tool window with WS_EX_TOOLWINDOW.
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr) override;
    using CWnd::CreateEx;

    SECPanView* GetPanView() const { return m_pPanView; }
    // Repaints after the view scrolled, zoomed or changed.
    virtual void UpdateOverview();
    // Repaints only where the view's area (logical units) lands, and the outline over it.
    void UpdateOverviewArea(const CRect& logical);

    // Where the view's scroll area and its visible part stand in this window's client area.
    CRect GetOverviewRect() const;
    CRect GetVisibleOutline() const;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;
    void PostNcDestroy() override;

    SECPanView* m_pPanView;

private:
    // The view's logical units onto the overview rectangle.
    vell::CoordinateMapping OverviewMapping() const;
    // Scrolls the view so that the outline's top-left corner lands at `corner` (client coordinates).
    void MoveOutlineTo(CPoint corner);

    bool m_bDragging = false;
    CSize m_dragOffset;
};

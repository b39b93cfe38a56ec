// A zoom view that pans: the user drags the picture with the mouse (after StartPan), and overview
// windows (SECPanWnd) show the whole scroll area with the visible part outlined. In the delay mode the
// view moves once when the drag ends; in the instant mode it follows the mouse.
#pragma once

#include "platform/qt/SECZoomView.h"

#include <vector>

class SECPanWnd;

// Pan modes (SetPanMode).
constexpr UINT SEC_PANDELAY = 0;
constexpr UINT SEC_PANINSTANT = 1;

class SECPanView : public SECZoomView {
    DECLARE_DYNAMIC(SECPanView)
public:
    SECPanView();
    ~SECPanView() override;

    void SetPanMode(UINT panMode) { m_panMode = panMode; }
    UINT GetPanMode() const { return m_panMode; }

    // Panning: from a point of the client area, the mouse captured until EndPan (or the left button's
    // release); the picture moves with the mouse.
    virtual void StartPan(CPoint point);
    virtual void ContinuePan(CPoint point);
    virtual void EndPan(CPoint point);
    BOOL IsPanning() const { return m_bPanning ? TRUE : FALSE; }

    // The overview: made on first use at the rectangle (screen coordinates; an SECPanWnd, which a
    // derived view may replace), otherwise moved there and updated. Hide destroys it.
    virtual void ShowOverviewWnd(CRect rect);
    virtual void HideOverviewWnd();
    // Repaints every overview window, e.g. after the document changed.
    virtual void UpdateOverviewWnd(CView* pSender = nullptr, LPARAM lHint = 0, CObject* pHint = nullptr);
    // Repaints the area (logical units) in every overview window, after a change that stayed in it.
    void UpdateOverviewArea(const CRect& logical);
    // The first overview window, null when there is none.
    SECPanWnd* GetOverviewWnd() const;
    // The windows that show this view; they add and remove themselves as they are made and destroyed.
    void AddOverviewWnd(SECPanWnd* pWnd);
    void RemoveOverviewWnd(SECPanWnd* pWnd);

    // The part of the scroll area the window shows, in logical units.
    CRect GetVisibleRect() const;

    void ZoomLevelChanged() override;

protected:
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    void ScrollToDevicePosition(CPoint device) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;

    UINT m_panMode = SEC_PANDELAY;
    std::vector<SECPanWnd*> m_overviewWnds;

private:
    void PanBy(CPoint from, CPoint to);

    bool m_bPanning = false;
    CPoint m_panStart;
};

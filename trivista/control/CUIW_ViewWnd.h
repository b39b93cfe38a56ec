// The two windows the engine draws the graph into. They hold no graph state: mouse input goes to the
// tool manager, a paint asks the control to draw again, and a size change recomputes what depends on
// the size. Only one of them is visible at a time.
#pragma once

#include "RUX/IVellDraw.h"
#include "trivista/CGD_Axis.h"
#include "trivista/CGD_ToolManager.h"
#include "trivista/control/CUIW_NavigatorWnd.h"
#include "platform/qt/Wnd.h"

namespace trivista {

struct IGraphHost;

class CUIW_ViewWnd : public CWnd {
public:
    virtual void OnViewSize(int cx, int cy) = 0;
    // Both borrowed: the control owns the engine and is the host.
    virtual void SetEngine(IGraphHost* host, IVellDraw* draw);
    // Key hook of the camera pads; nothing here.
    virtual void OnCameraKey(UINT) {}

    IGraphHost* Host() const { return m_pHost; }
    IVellDraw* Engine() const { return m_pDraw; }

protected:
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;

    IVellDraw* m_pDraw = nullptr;
    IGraphHost* m_pHost = nullptr;

private:
    CGD_ToolManager* Tools() const;
};

class CUIW_2DViewWnd final : public CUIW_ViewWnd {
public:
    // The strip of the Z colour bar along the right edge; scene objects read it through a pointer.
    RECT colorBarRect{0, 0, 0, 0};
    // The bands around the plot and the bar, as the control measured them for the axis fonts; the
    // engine's margins take the same.
    PlotBands bands;

    void OnViewSize(int cx, int cy) override;
};

class CUIW_3DViewWnd final : public CUIW_ViewWnd {
public:
    ~CUIW_3DViewWnd() override;

    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, void* pContext = nullptr) override;
    void OnViewSize(int cx, int cy) override;
    // Takes the engine's 3D side in place of the one held.
    void SetEngine(IGraphHost* host, IVellDraw* draw) override;

    BOOL IsNavigatorVisible() const;
    void ShowNavigator(BOOL show);
    void RepaintNavigator();
    void ClearNavigatorEntries() { m_Navigator.ClearViews(); }
    void RemoveNavigatorEntry(CGD_GraphObject* set) { m_Navigator.RemoveViewsOfSet(set); }

    IVellDraw3D* Draw3D() const { return m_pDraw3D; }
    CUIW_NavigatorWnd& Navigator() { return m_Navigator; }

private:
    IVellDraw3D* m_pDraw3D = nullptr;
    CUIW_NavigatorWnd m_Navigator;
};

} // namespace trivista

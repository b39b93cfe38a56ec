/*
 * Routes the view windows' mouse input to the tool manager that the bound host supplies, and hands
 * painting to the host's redraw. The 3D view also owns the Navigator panel as a child window. Each
 * time an engine is set, the 3D view takes a fresh 3D interface from it and rebinds the panel.
 * Each resize lays the panel out again.
 */
#include "trivista/control/CUIW_ViewWnd.h"

#include "trivista/IGraphHost.h"
#include "trivista/control/TrivistaIds.h"
#include "platform/qt/PaintDC.h"

namespace trivista {

void CUIW_ViewWnd::SetEngine(IGraphHost* host, IVellDraw* draw)
{
    m_pHost = host;
    m_pDraw = draw;
}

CGD_ToolManager* CUIW_ViewWnd::Tools() const
{
    // A view whose window exists before the engine start has bound it hands nothing on.
    return m_pHost ? m_pHost->GetToolManager() : nullptr;
}

void CUIW_ViewWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (CGD_ToolManager* tools = Tools())
        tools->OnMouseMove(nFlags, point.x, point.y);
}

void CUIW_ViewWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (CGD_ToolManager* tools = Tools())
        tools->OnLButtonDown(nFlags, point.x, point.y);
}

void CUIW_ViewWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    CGD_ToolManager* tools = Tools();
    if (!tools)
        return;
    tools->OnLButtonUp(nFlags, point.x, point.y);
    // Keys go to the control, which hands them to the tools.
    if (CWnd* control = CWnd::FromHandle(m_pHost->GetCtrlHwnd()))
        control->SetFocus();
}

void CUIW_ViewWnd::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (CGD_ToolManager* tools = Tools())
        tools->OnRButtonDown(nFlags, point.x, point.y);
}

void CUIW_ViewWnd::OnRButtonUp(UINT nFlags, CPoint point)
{
    // Default processing raises the context menu; a drag that just ended must not.
    if (m_pHost && m_pHost->RButtonMenuEnabled)
        CWnd::OnRButtonUp(nFlags, point);
}

void CUIW_ViewWnd::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (CGD_ToolManager* tools = Tools())
        tools->OnLButtonDblClk(nFlags, point.x, point.y);
}

void CUIW_ViewWnd::OnSize(UINT, int cx, int cy)
{
    OnViewSize(cx, cy);
}

void CUIW_ViewWnd::OnPaint()
{
    {
        // The inner block ends the paint cycle before the engine draws, so the update region is
        // validated and the window stops getting paint messages.
        CPaintDC validate(this);
    }
    if (m_pHost)
        m_pHost->Redraw(FALSE);
}

void CUIW_2DViewWnd::OnViewSize(int cx, int cy)
{
    // With cx = 500 the colour bar spans x 469 to 485: a 16-pixel strip ending 15 pixels from the
    // right edge.
    colorBarRect = {cx - 31, bands.top, cx - 15, cy - bands.barBottom};
}

CUIW_3DViewWnd::~CUIW_3DViewWnd()
{
    // Releases the 3D interface taken from the engine in SetEngine.
    if (m_pDraw3D)
        m_pDraw3D->Release();
    m_pDraw3D = nullptr;
    if (m_Navigator.GetSafeHwnd())
        m_Navigator.DestroyWindow();
}

BOOL CUIW_3DViewWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                            CWnd* pParentWnd, UINT nID, void* pContext)
{
    const BOOL created = CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
    // The panel is created hidden, since WS_CHILD has no WS_VISIBLE; ShowNavigator shows it, and
    // Layout replaces this rectangle.
    m_Navigator.Create(nullptr, "Navigator", WS_CHILD, CRect(100, 200, 10, 10), this, kNavigatorId);
    return created;
}

void CUIW_3DViewWnd::OnViewSize(int, int)
{
    // A size message can arrive while the view itself is being created, before the panel window
    // exists.
    if (m_Navigator.GetSafeHwnd())
        m_Navigator.Layout();
}

void CUIW_3DViewWnd::SetEngine(IGraphHost* host, IVellDraw* draw)
{
    CUIW_ViewWnd::SetEngine(host, draw);
    // The previous interface is released first; a null draw leaves m_pDraw3D null, so the bound
    // panel ignores pad commands.
    if (m_pDraw3D)
        m_pDraw3D->Release();
    m_pDraw3D = nullptr;
    if (draw)
        draw->GetVellDraw3D(&m_pDraw3D);
    m_Navigator.Bind(this, m_pDraw3D);
}

BOOL CUIW_3DViewWnd::IsNavigatorVisible() const
{
    return m_Navigator.GetSafeHwnd() && m_Navigator.IsWindowVisible();
}

void CUIW_3DViewWnd::ShowNavigator(BOOL show)
{
    if (m_Navigator.GetSafeHwnd())
        m_Navigator.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CUIW_3DViewWnd::RepaintNavigator()
{
    if (m_Navigator.GetSafeHwnd())
        m_Navigator.RepaintAll();
}

} // namespace trivista

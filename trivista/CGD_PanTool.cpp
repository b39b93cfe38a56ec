/*
 * Pans the view by converting two screen points to data and shifting the host's visible x and y
 * ranges by their difference, kept inside the data range; z is never shifted. A drag feeds PanBy
 * from the last recorded point to the current one, then advances that point. The keypad feeds it a
 * one-pixel step from the last point without advancing it.
 */
#include "trivista/CGD_PanTool.h"

#include "trivista/CGD_ToolManager.h"
#include "trivista/IGraphHost.h"
#include "platform/qt/Wnd.h"

namespace trivista {

namespace {

void SetHint(IGraphHost* host, UINT id)
{
    // The hint window is optional; without a handle no text is set.
    if (CWnd* hint = host->GetHintTextHwnd() ? CWnd::FromHandle(host->GetHintTextHwnd()) : nullptr)
        hint->SetWindowText(LoadToolHint(id));
}

// Shifts [low, high] by delta, then back inside [min, max]; the lower bound wins when the span is
// wider than the range.
void ShiftInside(double& low, double& high, double delta, double min, double max)
{
    low += delta;
    high += delta;
    if (high > max) {
        low -= high - max;
        high = max;
    }
    // A span wider than the range ends with low at min and high past max: [-1, 11] in [0, 10]
    // becomes [-2, 10], then [0, 12].
    if (low < min) {
        high += min - low;
        low = min;
    }
}

} // namespace

void CGD_PanTool::SetManager(CGD_ToolManager* manager, BOOL ctrlHeld)
{
    CGD_Tool::SetManager(manager, ctrlHeld);
    SetHint(manager->GetHost(), IDS_HINT_PAN);
}

void CGD_PanTool::OnLButtonDown(UINT, int x, int y)
{
    m_nLastX = x;
    m_nLastY = y;
    m_pManager->GetHost()->SetResourceCursor(IDC_PAN_GRAB);
    m_bDragging = TRUE;
}

void CGD_PanTool::OnLButtonUp(UINT, int, int)
{
    m_bDragging = FALSE;
    m_pManager->GetHost()->SetResourceCursor(IDC_PAN_TOOL);
}

void CGD_PanTool::OnMouseMove(UINT flags, int x, int y)
{
    IGraphHost* host = m_pManager->GetHost();
    // A move arriving without the left button ends the drag as a release would, restoring the
    // open-hand cursor.
    if (!(flags & MK_LBUTTON) && m_bDragging) {
        host->SetResourceCursor(IDC_PAN_TOOL);
        m_bDragging = FALSE;
    }
    if (!m_bDragging)
        return;
    PanBy(m_nLastX, m_nLastY, x, y);
    host->SetRedrawNeeded();
    // Advancing the last point makes each move pan only by its own step.
    m_nLastX = x;
    m_nLastY = y;
    m_pManager->Redraw(TRUE);
}

void CGD_PanTool::OnKeyDown(UINT key)
{
    struct Step {
        UINT key;
        int dx;
        int dy;
    };
    static constexpr Step steps[] = {
        {VK_NUMPAD1, -1, 1}, {VK_NUMPAD2, 0, 1},   {VK_NUMPAD3, 1, 1},   {VK_NUMPAD4, -1, 0},
        {VK_NUMPAD6, 1, 0},  {VK_NUMPAD7, -1, -1}, {VK_NUMPAD8, 0, -1}, {VK_NUMPAD9, 1, -1},
    };
    for (const Step& step : steps) {
        if (step.key != key)
            continue;
        // The last point is not advanced, so every press pans by the same one-pixel step.
        PanBy(m_nLastX, m_nLastY, m_nLastX + step.dx, m_nLastY + step.dy);
        m_pManager->Redraw(TRUE);
        return;
    }
}

void CGD_PanTool::PanBy(int x0, int y0, int x1, int y1)
{
    IGraphHost* host = m_pManager->GetHost();
    auto [dmin, dmax, vmin, vmax] = ReadViewRanges(*host);
    tagVertex a{0, 0, 0, 0};
    tagVertex b{0, 0, 0, 0};
    m_pManager->ScreenToData(x0, y0, &a, TRUE, FALSE);
    m_pManager->ScreenToData(x1, y1, &b, TRUE, FALSE);
    // The content follows the mouse.
    ShiftInside(vmin.x, vmax.x, a.x - b.x, dmin.x, dmax.x);
    ShiftInside(vmin.y, vmax.y, a.y - b.y, dmin.y, dmax.y);
    host->SetVisibleRange(vmin, vmax);
    host->SetRedrawNeeded();
    m_pManager->Redraw(TRUE);
}

} // namespace trivista

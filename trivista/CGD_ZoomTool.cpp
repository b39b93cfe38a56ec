/*
 * Zooms the host's visible X and Y range with the mouse and the keypad. A left press makes a
 * region object in the scene as the zoom box; moves while the button is held stretch its second
 * corner, and release turns the box into a new visible range or, when it has no size, a single
 * zoom-in step. The box lives only between press and release, or until a move shows the button is
 * up. ZoomToBox and ZoomStep read the data range and the list's resolution, and keep the result
 * inside the data range.
 */
#include "trivista/CGD_ZoomTool.h"

#include "trivista/CGD_GraphObjectList.h"
#include "trivista/CGD_Region.h"
#include "trivista/CGD_ToolManager.h"
#include "trivista/IGraphHost.h"
#include "platform/qt/Wnd.h"

#include <algorithm>
#include <utility>

namespace trivista {

namespace {

// The smallest width and height a zoom may leave: ten data cells.
std::pair<double, double> MinimumSpans(IGraphHost* host)
{
    CGD_GraphObjectList* list = host->GetGraphObjectList();
    // With no list both spans are zero, so Widen leaves a box as it is and a step changes nothing.
    if (!list)
        return {0.0, 0.0};
    return {list->GetXResolution(), list->GetYResolution()};
}

// Widens [low, high] to the span around its centre, or to the whole range when that is no wider.
void Widen(double& low, double& high, double span, double min, double max)
{
    // Example: low 2, high 3, span 4, range 0 to 10: the centre is 2.5, so the result is 0.5 to
    // 4.5. The result is not clamped to min and max here; ZoomToBox does that afterwards.
    if (high - low >= span)
        return;
    if (max - min <= span) {
        low = min;
        high = max;
        return;
    }
    const double centre = (low + high) * 0.5;
    low = centre - span * 0.5;
    high = centre + span * 0.5;
}

} // namespace

CGD_ZoomTool::~CGD_ZoomTool()
{
    RemoveBox();
}

void CGD_ZoomTool::SetManager(CGD_ToolManager* manager, BOOL ctrlHeld)
{
    CGD_Tool::SetManager(manager, ctrlHeld);
    IGraphHost* host = manager->GetHost();
    if (CWnd* hint = host->GetHintTextHwnd() ? CWnd::FromHandle(host->GetHintTextHwnd()) : nullptr)
        hint->SetWindowText(LoadToolHint(IDS_HINT_ZOOM));
}

void CGD_ZoomTool::RemoveBox()
{
    // The manager check covers a tool destroyed before SetManager ran.
    if (!m_pZoomBox || !m_pManager)
        return;
    CGD_Region* box = m_pZoomBox;
    // The member is cleared before the manager deletes the box, so it never holds a deleted
    // object.
    m_pZoomBox = nullptr;
    m_pManager->DeleteObject(box);
}

void CGD_ZoomTool::OnLButtonDown(UINT, int x, int y)
{
    tagVertex v{0, 0, 0, 0};
    m_pManager->ScreenToData(x, y, &v, TRUE, FALSE);
    // A box left from an earlier press is removed first, so there is at most one box.
    RemoveBox();
    m_pZoomBox = new CGD_Region(TRUE);
    m_pManager->AddAndSelectObject(m_pZoomBox);
    // Both corners start at the pressed point; the box has no size until the mouse moves.
    m_pZoomBox->SetPosition(v.x, v.y, v.z);
    SetRegionSecondCorner(m_pZoomBox, v.x, v.y, v.z);
}

void CGD_ZoomTool::OnMouseMove(UINT flags, int x, int y)
{
    if (m_pZoomBox && !(flags & MK_LBUTTON)) {
        // The button went up outside the view: the box goes without zooming.
        RemoveBox();
        m_pManager->Redraw(TRUE);
    }
    if (!m_pZoomBox)
        return;
    tagVertex v{0, 0, 0, 0};
    m_pManager->ScreenToData(x, y, &v, TRUE, FALSE);
    // Only the second corner follows the mouse; the first stays at the press point.
    SetRegionSecondCorner(m_pZoomBox, v.x, v.y, v.z);
    m_pManager->Redraw(TRUE);
}

void CGD_ZoomTool::OnLButtonUp(UINT, int, int)
{
    if (!m_pZoomBox)
        return;
    tagVertex p1{m_pZoomBox->GetX(), m_pZoomBox->GetY(), m_pZoomBox->GetZ(), 0};
    tagVertex p2{m_pZoomBox->m_x2, m_pZoomBox->m_y2, m_pZoomBox->m_z2, 0};
    // Sorting the corners gives p1 the smaller x and y, as ZoomToBox requires, whichever way the
    // box was dragged.
    if (p1.x > p2.x)
        std::swap(p1.x, p2.x);
    if (p1.y > p2.y)
        std::swap(p1.y, p2.y);
    RemoveBox();
    // A press and release at the same data point is a click, and zooms in one step; z is not
    // compared.
    if (p1.x == p2.x && p1.y == p2.y)
        ZoomStep(TRUE);
    else
        ZoomToBox(p1, p2);
    IGraphHost* host = m_pManager->GetHost();
    host->SetRedrawNeeded();
    m_pManager->Redraw(TRUE);
}

void CGD_ZoomTool::ZoomToAll()
{
    IGraphHost* host = m_pManager->GetHost();
    tagVertex dmin{};
    tagVertex dmax{};
    host->GetDataRange(&dmin, &dmax);
    host->SetVisibleRange(dmin, dmax);
}

void CGD_ZoomTool::OnLButtonDblClk(UINT, int, int)
{
    ZoomToAll();
    m_pManager->GetHost()->SetRedrawNeeded();
    m_pManager->Redraw(TRUE);
}

void CGD_ZoomTool::OnKeyDown(UINT key)
{
    // Keys other than these three return without a redraw.
    if (key == VK_NUMPAD0)
        ZoomToAll();
    else if (key == VK_ADD)
        ZoomStep(TRUE);
    else if (key == VK_SUBTRACT)
        ZoomStep(FALSE);
    else
        return;
    m_pManager->GetHost()->SetRedrawNeeded();
    m_pManager->Redraw(TRUE);
}

void CGD_ZoomTool::DrawFeedback()
{
    if (m_pZoomBox)
        m_pZoomBox->Draw();
}

void CGD_ZoomTool::ZoomToBox(tagVertex p1, tagVertex p2)
{
    IGraphHost* host = m_pManager->GetHost();
    tagVertex dmin{};
    tagVertex dmax{};
    host->GetDataRange(&dmin, &dmax);
    const auto [sx, sy] = MinimumSpans(host);
    // Each axis is widened on its own to at least its minimum span before the box is clamped to
    // the data range.
    Widen(p1.x, p2.x, sx, dmin.x, dmax.x);
    Widen(p1.y, p2.y, sy, dmin.y, dmax.y);
    p1.x = std::max(p1.x, dmin.x);
    p2.x = std::min(p2.x, dmax.x);
    p1.y = std::max(p1.y, dmin.y);
    p2.y = std::min(p2.y, dmax.y);
    // The box takes the shape of the current visible range. Example: visible 20 wide and 10 high,
    // box 4 by 4: W is not less than H, so p1.y becomes p2.y - 4 * 10 / 20, a box 4 by 2 that
    // keeps the top edge.
    if (host->GetFixedAspectRatio()) {
        tagVertex vmin{};
        tagVertex vmax{};
        host->GetVisibleRange(&vmin, &vmax);
        const double W = vmax.x - vmin.x;
        const double H = vmax.y - vmin.y;
        const double w = p2.x - p1.x;
        const double h = p2.y - p1.y;
        if (H > W)
            p2.x = p1.x + h * W / H;
        else
            p1.y = p2.y - w * H / W;
    }
    host->SetVisibleRange(p1, p2);
}

void CGD_ZoomTool::ZoomStep(BOOL zoomIn)
{
    IGraphHost* host = m_pManager->GetHost();
    auto [dmin, dmax, vmin, vmax] = ReadViewRanges(*host);
    const auto [sx, sy] = MinimumSpans(host);
    // Zooming in takes half a span from each side, one span per axis in all; zooming out adds a
    // whole span to each side, clamped to the data range. Example: visible x from 0 to 10 with
    // span 2 becomes 1 to 9 when zooming in.
    if (zoomIn) {
        vmin.x += sx * 0.5;
        vmax.x -= sx * 0.5;
        vmin.y += sy * 0.5;
        vmax.y -= sy * 0.5;
    } else {
        vmin.x = std::max(vmin.x - sx, dmin.x);
        vmin.y = std::max(vmin.y - sy, dmin.y);
        vmax.x = std::min(vmax.x + sx, dmax.x);
        vmax.y = std::min(vmax.y + sy, dmax.y);
    }
    // A step that would leave less than one span on either axis is dropped whole, and the visible
    // range stays as it was.
    if (vmax.x - vmin.x < sx || vmax.y - vmin.y < sy)
        return;
    host->SetVisibleRange(vmin, vmax);
}

} // namespace trivista

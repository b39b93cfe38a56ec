/*
 * Keeps a box as corner 1 (m_x, m_y, m_z) and corner 2 (m_x2, m_y2, m_z2). Once the box is placed,
 * UpdateScreenRect orders the corners and caches the x/y pixel rectangle that hit tests, handle
 * picking and cursors read. Drawing, hit tests and cursors branch on whether the host shows the 3D
 * view. The 2D path also maps the z range to rows beside the plot rectangle's right edge through
 * ValueRows. Move routes a drag to the colour-bar mark, a handle or a 3D translation, refreshes
 * the rectangle and info text, and at release may fire DataSelect.
 */
#include "trivista/CGD_Region.h"

#include "trivista/CUID_RegionPropertiesDlg.h"
#include "trivista/CUIW_InfoWnd.h"
#include "trivista/ColourBarScale.h"
#include "trivista/IGraphHost.h"
#include "trivista/SceneCursors.h"
#include "trivista/SceneGeometry_p.h"
#include "trivista/SceneObjectDialogs_p.h"
#include "platform/base/CArchive.h"
#include "platform/qt/Wnd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace trivista {

IMPLEMENT_SERIAL(CGD_Region, CObject, 1)

namespace {

constexpr UINT kLeftButton = 1;
// The engine's fill styles the region uses itself.
constexpr ULONG kStyleLines = 1;
constexpr ULONG kStyleInvert = 2;

// The test is strict, so values c-2 to c+2 count and c±3 does not: a zone five pixels wide.
bool Near(int value, int c)
{
    return c - 3 < value && value < c + 3;
}

} // namespace

CGD_Region::CGD_Region(int zoomFrame) : m_bZoomFrame(zoomFrame != 0)
{
    m_nLayer = 2;
}

void CGD_Region::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Loading reads the fields in this same order, so the two lists must change together.
        // Style, spacing, event flag and zoom flag are not archived and load at their defaults.
        ar << m_x << m_y << m_z << m_strName << m_bSelected << m_nLayer << static_cast<DWORD>(m_Color) << m_x2 << m_y2
           << m_z2 << m_bPlaced;
        return;
    }
    DWORD colour = 0;
    ar >> m_x >> m_y >> m_z >> m_strName >> m_bSelected >> m_nLayer >> colour >> m_x2 >> m_y2 >> m_z2 >> m_bPlaced;
    m_Color = colour;
}

bool CGD_Region::FiresEvents() const
{
    // Zoom frames and regions without a host never fire.
    return m_bEventEnabled && !m_bZoomFrame && m_pHost;
}

void CGD_Region::FireDataSelect()
{
    m_pHost->FireDataSelect(m_x, m_x2, m_y, m_y2, m_z, m_z2);
}

void CGD_Region::FinishPlacement()
{
    // The flag must be set before UpdateScreenRect so that this call already orders the corners.
    m_bPlaced = TRUE;
    UpdateScreenRect();
    UpdateInfoText();
    if (FiresEvents())
        FireDataSelect();
}

void CGD_Region::SetSelected(BOOL selected)
{
    CGD_Object::SetSelected(selected);
    // Only a placed region reports on selection, so selecting it while it is still being dragged
    // out fires nothing.
    if (selected && m_bPlaced && FiresEvents())
        FireDataSelect();
}

void CGD_Region::SetPosition(double x, double y, double z)
{
    m_x = x;
    m_y = y;
    m_z = z;
    if (m_pHost) {
        tagVertex low{};
        tagVertex high{};
        m_pHost->GetDataRange(&low, &high);
        // With a host the given z is replaced by the top of its data range, so a new box starts at
        // the top of z.
        m_z = high.z;
    }
    UpdateScreenRect();
}

void CGD_Region::UpdateScreenRect()
{
    // Before placement the corners stay as dragged: swapping them then would turn the corner the
    // tool moves into the anchor.
    if (m_bPlaced) {
        if (m_x > m_x2)
            std::swap(m_x, m_x2);
        if (m_y > m_y2)
            std::swap(m_y, m_y2);
        if (m_z > m_z2)
            std::swap(m_z, m_z2);
    }
    if (!m_pVellDraw2D)
        return;
    tagPOINT topLeft{};
    tagPOINT bottomRight{};
    int inRange = 0;
    m_pVellDraw2D->DataToScreen(&topLeft, Vertex(m_x, m_y, m_z), &inRange);
    m_pVellDraw2D->DataToScreen(&bottomRight, Vertex(m_x2, m_y2, m_z2), &inRange);
    // Each side gets one pixel of margin. Only top and bottom can come out reversed, since data y
    // grows upwards while screen y grows down.
    m_ScreenRect = RECT{topLeft.x - 1, topLeft.y - 1, bottomRight.x + 1, bottomRight.y + 1};
    if (m_ScreenRect.top > m_ScreenRect.bottom)
        std::swap(m_ScreenRect.top, m_ScreenRect.bottom);
}

CString CGD_Region::GetToolTipText()
{
    m_strToolTip.Format("Region:\n\tX(%f,%f)\n\tY(%f,%f)\n\tZ(%f,%f)\n", m_x, m_x2, m_y, m_y2, m_z, m_z2);
    return m_strToolTip;
}

// ---- Info window -------------------------------------------------------------------------------

std::array<CString, 3> CGD_Region::AxisLines(const char* separator) const
{
    const double pairs[3][2] = {{m_x, m_x2}, {m_y, m_y2}, {m_z, m_z2}};
    std::array<CString, 3> lines;
    for (int i = 0; i < 3; ++i)
        lines[i].Format("\t%c(%f%s%f)", "XYZ"[i], pairs[i][0], separator, pairs[i][1]);
    return lines;
}

void CGD_Region::SetInfoWindow(CUIW_InfoWnd* window)
{
    if (m_bZoomFrame)
        return;
    m_pInfoWnd = window;
    if (!window)
        return;
    m_bSectionAdded = window->AddSection(kInfoSectionType, "Region:", &m_InfoSection, 0);
    if (!m_bSectionAdded)
        return;
    for (const CString& line : AxisLines(" - "))
        window->AddLine(m_InfoSection, line, 0);
}

void CGD_Region::UpdateInfoText()
{
    if (!m_pInfoWnd)
        return;
    // The first text has " - " between the values, every update " , ".
    const std::array<CString, 3> lines = AxisLines(" , ");
    for (int i = 0; i < 3; ++i)
        m_pInfoWnd->SetLine(m_InfoSection, i + 1, lines[i], 0);
}

void CGD_Region::RemoveFromInfoWindow()
{
    RemoveInfoSection();
}

// ---- Drawing -----------------------------------------------------------------------------------

tagVertex CGD_Region::PixelToData(int x, int y, COLORREF colour)
{
    tagVertex v{};
    int inRange = 0;
    m_pVellDraw2D->ScreenToData(tagPOINT{x, y}, &v, &inRange);
    // The colour rides in the vertex that the engine's draw calls take.
    v.color = colour;
    return v;
}

bool CGD_Region::ValueRows(int* row1, int* row2)
{
    if (!m_pPlotRect || !m_pVellDraw2D)
        return false;
    tagVertex low{};
    tagVertex high{};
    if (FAILED(m_pVellDraw2D->GetDataRange(&low, &high)))
        return false;
    // Each row is empty where the bar cannot scale, and then no mark is drawn or hit.
    const std::optional<int> first = trivista::ColourBarRow(*m_pPlotRect, low.z, high.z, m_z);
    const std::optional<int> second = trivista::ColourBarRow(*m_pPlotRect, low.z, high.z, m_z2);
    if (!first || !second)
        return false;
    *row1 = *first;
    *row2 = *second;
    return true;
}

void CGD_Region::Draw()
{
    const COLORREF colour = m_bSelected ? kSelectedColour : m_Color;
    // Refreshing the rectangle on every draw keeps hit tests in step with zooms and pans.
    UpdateScreenRect();
    if (m_pHost && m_pHost->Is3DView())
        Draw3D(colour);
    else
        Draw2D(colour);
}

void CGD_Region::Draw3D(COLORREF colour)
{
    if (!m_pVellDraw3D)
        return;
    const double xs[] = {m_x, m_x2};
    const double ys[] = {m_y, m_y2};
    const double zs[] = {m_z, m_z2};
    // Each edge joins two corners that differ in one coordinate: four along each axis.
    for (int a = 0; a < 2; ++a) {
        for (int b = 0; b < 2; ++b) {
            // For each pair (a, b) one edge is drawn along each axis: 4 × 3 = 12 edges.
            m_pVellDraw3D->DrawLine(Vertex(xs[0], ys[a], zs[b], colour), Vertex(xs[1], ys[a], zs[b], colour), 0);
            m_pVellDraw3D->DrawLine(Vertex(xs[a], ys[0], zs[b], colour), Vertex(xs[a], ys[1], zs[b], colour), 0);
            m_pVellDraw3D->DrawLine(Vertex(xs[a], ys[b], zs[0], colour), Vertex(xs[a], ys[b], zs[1], colour), 0);
        }
    }
}

void CGD_Region::Draw2D(COLORREF colour)
{
    if (!m_pVellDraw2D)
        return;
    const tagVertex corner1 = Vertex(m_x, m_y, m_z, colour);
    const tagVertex corner2 = Vertex(m_x2, m_y2, m_z2, colour);
    if (m_bZoomFrame) {
        m_pVellDraw2D->DrawFilledRect(corner1, corner2, kStyleInvert, 6, 1);
        return;
    }
    m_pVellDraw2D->DrawFilledRect(corner1, corner2, static_cast<ULONG>(m_nStyle), static_cast<ULONG>(m_nSpacing), 1);
    int row1 = 0;
    int row2 = 0;
    if (!ValueRows(&row1, &row2))
        return;
    // The mark's pixels go back to data because the engine draws in data coordinates. With r =
    // 400: strip 402–404, a line at 406 and ticks 402–412 at both rows.
    const int r = m_pPlotRect->right;
    m_pVellDraw2D->DrawFilledRect(PixelToData(r + 2, row1, colour), PixelToData(r + 4, row2, colour), kStyleLines, 2, 0);
    m_pVellDraw2D->DrawLine(PixelToData(r + 6, row1, colour), PixelToData(r + 6, row2, colour), 0);
    m_pVellDraw2D->DrawLine(PixelToData(r + 2, row1, colour), PixelToData(r + 12, row1, colour), 0);
    m_pVellDraw2D->DrawLine(PixelToData(r + 2, row2, colour), PixelToData(r + 12, row2, colour), 0);
}

// ---- Hit tests and cursors ---------------------------------------------------------------------

int CGD_Region::HitTest(int x, int y)
{
    return m_pHost && m_pHost->Is3DView() ? HitTest3D(x, y) : HitTest2D(x, y);
}

int CGD_Region::HitTest2D(int x, int y)
{
    if (!m_pVellDraw2D)
        return 0;
    // Ticks are tested first, and with start 2 they cover x = r+3 to r+12.
    if (OnTick(x, y, 2))
        return 1;
    int row1 = 0;
    int row2 = 0;
    if (ValueRows(&row1, &row2)) {
        const int r = m_pPlotRect->right;
        // The strip zone covers x = r+3 to r+6, from two rows above row2 to two rows below row1.
        if (r + 2 < x && x < r + 7 && row2 - 3 < y && y < row1 + 3)
            return 1;
    }
    const RECT& s = m_ScreenRect;
    // The cached rectangle is widened by 3 pixels on each side.
    return Holds(s.left - 3, s.top - 3, s.right + 3, s.bottom + 3, x, y) ? 1 : 0;
}

bool CGD_Region::OnTick(int x, int y, int start)
{
    int row1 = 0;
    int row2 = 0;
    if (!ValueRows(&row1, &row2))
        return false;
    const int r = m_pPlotRect->right;
    return r + start < x && x < r + 13 && (Near(y, row1) || Near(y, row2));
}

int CGD_Region::HitTest3D(int x, int y)
{
    if (!m_pVellDraw3D)
        return 0;
    // The 3D hit area is the bounding rectangle of the eight projected corners, not the box's
    // outline.
    RECT bounds{5000, 5000, 0, 0};
    for (const double cx : {m_x, m_x2}) {
        for (const double cy : {m_y, m_y2}) {
            for (const double cz : {m_z, m_z2}) {
                tagPOINT p{};
                int inRange = 0;
                m_pVellDraw3D->DataToScreen(&p, Vertex(cx, cy, cz), &inRange, 0);
                bounds.left = std::min(bounds.left, p.x);
                bounds.top = std::min(bounds.top, p.y);
                bounds.right = std::max(bounds.right, p.x);
                bounds.bottom = std::max(bounds.bottom, p.y);
            }
        }
    }
    return Holds(bounds.left, bounds.top, bounds.right, bounds.bottom, x, y) ? 1 : 0;
}

int CGD_Region::HitHandle(int x, int y) const
{
    const int l = m_ScreenRect.left;
    const int t = m_ScreenRect.top;
    const int r = m_ScreenRect.right;
    const int b = m_ScreenRect.bottom;
    const bool alongHeight = t - 3 < y && y < b + 3;
    const bool alongWidth = l - 3 < x && x < r + 3;
    // Corners are tested before edges, so overlapping zones go to the corner: (l+1, t-2) is
    // kTopLeft, not kLeft or kTop.
    if (Near(x, l) && Near(y, t))
        return kTopLeft;
    if (Near(x, r) && Near(y, t))
        return kTopRight;
    if (Near(x, r) && Near(y, b))
        return kBottomRight;
    if (Near(x, l) && Near(y, b))
        return kBottomLeft;
    if (Near(x, l) && alongHeight)
        return kLeft;
    if (Near(x, r) && alongHeight)
        return kRight;
    if (Near(y, t) && alongWidth)
        return kTop;
    if (Near(y, b) && alongWidth)
        return kBottom;
    // The inside counts only after every edge zone has failed.
    return Holds(l, t, r, b, x, y) ? kInside : kNoHandle;
}

UINT CGD_Region::GetCursor(int x, int y)
{
    // In 3D the box can only be moved, so it shows the move cursor only.
    if (m_pHost && m_pHost->Is3DView())
        return HitTest3D(x, y) ? kCursorSizeAll : 0;
    if (!m_pVellDraw2D)
        return 0;
    // The cursor's zone starts a pixel further right than the hit zone.
    if (OnTick(x, y, 3))
        return kCursorSizeNS;
    switch (HitHandle(x, y)) {
    case kTopLeft:
    case kBottomRight:
        return kCursorSizeNWSE;
    case kTopRight:
    case kBottomLeft:
        return kCursorSizeNESW;
    case kTop:
    case kBottom:
        return kCursorSizeNS;
    case kRight:
    case kLeft:
        return kCursorSizeWE;
    case kInside:
        return kCursorSizeAll;
    default:
        return 0;
    }
}

// ---- Dragging ----------------------------------------------------------------------------------

bool CGD_Region::InColourBarZone(int x, int y) const
{
    if (!m_pPlotRect)
        return false;
    const RECT& bar = *m_pPlotRect;
    return Holds(bar.right + 2, bar.top, bar.right + 12, bar.bottom, x, y);
}

void CGD_Region::Move(int x0, int y0, int x, int y, UINT flags, BOOL end)
{
    // The release call passes even without the button, so the final step is still applied.
    if (!(flags & kLeftButton) && !end)
        return;
    const bool view3D = m_pHost && m_pHost->Is3DView();
    // The press point alone decides: a drag that began in the bar zone changes only z, wherever
    // the mouse goes.
    if (!view3D && InColourBarZone(x0, y0)) {
        // At release an event-firing region reports the box and does not apply the release step.
        // Otherwise the release moves the mark like any other step.
        if (m_bEventEnabled && end && m_pHost && !m_bZoomFrame) {
            FireDataSelect();
            return;
        }
        MoveOnColourBar(y0, y);
        return;
    }
    if (view3D)
        Move3D(x0, y0, x, y);
    else
        MoveHandle(x0, y0, x, y);
    // Corners are reordered after each step, so dragging one edge past the other makes it the
    // other edge.
    UpdateScreenRect();
    UpdateInfoText();
    if (end && FiresEvents())
        FireDataSelect();
}

void CGD_Region::MoveOnColourBar(int y0, int y)
{
    if (!m_pVellDraw2D)
        return;
    tagVertex low{};
    tagVertex high{};
    m_pVellDraw2D->GetDataRange(&low, &high);
    const RECT& bar = *m_pPlotRect;
    // Taking the max keeps clamp's upper bound at or above its lower bound even for an inverted
    // rectangle.
    const int row = std::clamp(y, static_cast<int>(bar.top), static_cast<int>(std::max(bar.top, bar.bottom)));
    const std::optional<double> start = ColourBarValue(bar, low.z, high.z, y0);
    const std::optional<double> value = ColourBarValue(bar, low.z, high.z, row);
    // A bar that cannot scale has no value to give.
    if (!start || !value)
        return;
    // The corner nearer the start value moves. With z 10 and z2 50, a start value of 40 gives 30
    // against 10, so z2 moves; ties go to z2.
    if (std::abs(*start - m_z) < std::abs(*start - m_z2))
        m_z = *value;
    else
        m_z2 = *value;
    if (m_z > m_z2)
        std::swap(m_z, m_z2);
    UpdateInfoText();
}

void CGD_Region::MoveHandle(int x0, int y0, int x, int y)
{
    if (!m_pVellDraw2D)
        return;
    // The handle is found from the previous point against the rectangle refreshed after the last
    // step. Each step moves the edge by the mouse's own data delta, so the same edge is found
    // again.
    const int part = HitHandle(x0, y0);
    const tagVertex a = PixelToData(x0, y0, 0);
    const tagVertex b = PixelToData(x, y, 0);
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // Screen top is data y2 and screen bottom data y1, since y grows upwards in data.
    switch (part) {
    case kTopLeft:
        m_x += dx;
        m_y2 += dy;
        break;
    case kTop:
        m_y2 += dy;
        break;
    case kTopRight:
        m_x2 += dx;
        m_y2 += dy;
        break;
    case kRight:
        m_x2 += dx;
        break;
    case kBottomRight:
        m_x2 += dx;
        m_y += dy;
        break;
    case kBottom:
        m_y += dy;
        break;
    case kBottomLeft:
        m_x += dx;
        m_y += dy;
        break;
    case kLeft:
        m_x += dx;
        break;
    case kInside:
        m_x += dx;
        m_x2 += dx;
        m_y += dy;
        m_y2 += dy;
        break;
    default:
        break;
    }
}

void CGD_Region::Move3D(int x0, int y0, int x, int y)
{
    if (!m_pVellDraw3D || !m_pHost)
        return;
    tagVertex a{};
    tagVertex b{};
    m_pHost->ScreenToData(x0, y0, &a, TRUE, FALSE);
    m_pHost->ScreenToData(x, y, &b, TRUE, FALSE);
    // Only x and y move; the 3D drag leaves z as it is.
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    m_x += dx;
    m_x2 += dx;
    m_y += dy;
    m_y2 += dy;
    tagVertex low{};
    tagVertex high{};
    m_pVellDraw3D->GetDataRange(&low, &high);
    // Each axis that would leave the data range takes its step back, so a box inside stays inside.
    const auto takeBackX = [&] {
        m_x -= dx;
        m_x2 -= dx;
    };
    const auto takeBackY = [&] {
        m_y -= dy;
        m_y2 -= dy;
    };
    // With low.x 0 and x spanning 1 to 5, a dx of -2 gives -1 to 3, so x goes back to 1 to 5.
    if (m_x < low.x || m_x2 < low.x)
        takeBackX();
    if (m_y < low.y || m_y2 < low.y)
        takeBackY();
    if (m_x > high.x || m_x2 > high.x)
        takeBackX();
    if (m_y > high.y || m_y2 > high.y)
        takeBackY();
}

// ---- Properties --------------------------------------------------------------------------------

BOOL CGD_Region::Properties()
{
    CUID_RegionPropertiesDlg dialog;
    const bool accepted = EditInDialog(dialog, [&](auto link) {
        link(m_x, dialog.m_dTopX);
        link(m_y, dialog.m_dTopY);
        link(m_z, dialog.m_dTopZ);
        link(m_x2, dialog.m_dBottomX);
        link(m_y2, dialog.m_dBottomY);
        link(m_z2, dialog.m_dBottomZ);
        link(m_Color, dialog.m_crColour);
        link(m_nStyle, dialog.m_nStyle);
        link(m_nSpacing, dialog.m_nSpacing);
    });
    // The rectangle and info lines are refreshed only after OK.
    if (accepted) {
        UpdateInfoText();
        UpdateScreenRect();
    }
    // Focus goes back to the view being shown, whether or not the dialog was accepted.
    if (m_pInfoWnd && m_pHost) {
        const HWND view = m_pHost->Is3DView() ? m_pHost->Get3DViewHwnd() : m_pHost->Get2DViewHwnd();
        if (CWnd* window = view ? CWnd::FromHandle(view) : nullptr)
            window->SetFocus();
    }
    return accepted ? TRUE : FALSE;
}

void SetRegionSecondCorner(CGD_Region* region, double x2, double y2, double z2)
{
    // The corners are not ordered here; ordering waits for FinishPlacement.
    region->m_x2 = x2;
    region->m_y2 = y2;
    region->m_z2 = z2;
    tagVertex low{};
    tagVertex high{};
    // Without a 2D engine, or when its range fails, the given z2 is kept.
    if (region->m_pVellDraw2D && SUCCEEDED(region->m_pVellDraw2D->GetDataRange(&low, &high)))
        region->m_z2 = low.z;
}

} // namespace trivista

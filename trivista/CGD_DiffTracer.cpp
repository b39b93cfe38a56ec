/*
 * Keeps a fixed point and a current point, looks up each one's value on the active data set,
 * writes the fixed, current, delta and distance lines into its info window section and draws both
 * points. SetPosition and SetCurrentPoint store coordinates and refresh the section's lines, but
 * only while HasInfoSection holds, so SetInfoWindow must first create the section. Draw picks the
 * 2D or 3D form from the host's view. The 2D form marks each point with a small triangle from
 * DrawTriangle, placed by the m_FixedScreenPoint pixel that UpdateFixedScreenPoint recomputes.
 */
#include "trivista/CGD_DiffTracer.h"

#include "trivista/CGD_GraphObject.h"
#include "trivista/CGD_GraphObjectList.h"
#include "trivista/CUID_DiffTracerDlg.h"
#include "trivista/CUIW_InfoWnd.h"
#include "trivista/IGraphHost.h"
#include "trivista/SceneGeometry_p.h"
#include "trivista/SceneObjectDialogs_p.h"
#include "platform/base/CArchive.h"

#include <cmath>

namespace trivista {

IMPLEMENT_SERIAL(CGD_DiffTracer, CObject, 1)

CGD_DiffTracer::~CGD_DiffTracer()
{
    // The list is not owned, so the pointer is only cleared.
    m_pGraphObjectList = nullptr;
}

// Nothing is written or read, so a loaded tracer keeps its default members.
void CGD_DiffTracer::Serialize(CArchive&) {}

double CGD_DiffTracer::ValueAt(double x, double y, double z) const
{
    // Without a list or an active data set, the caller's z is kept.
    CGD_GraphObject* active = m_pGraphObjectList ? m_pGraphObjectList->GetActive() : nullptr;
    if (!active)
        return z;
    try {
        return active->GetValueAt(x, y);
    } catch (CException* e) {
        // A failed look-up deletes the thrown MFC exception and falls back to the caller's z.
        e->Delete();
    }
    return z;
}

CString CGD_DiffTracer::FixedText() const
{
    // kNoZValue means there is no value, printed as "-".
    if (m_z == kNoZValue)
        return Printed("\tFixed: X(%f) Y(%f) Z(-)", m_x, m_y);
    return Printed("\tFixed: X(%f) Y(%f) Z(%f)", m_x, m_y, m_z);
}

void CGD_DiffTracer::UpdateFixedScreenPoint()
{
    if (!m_pVellDraw2D)
        return;
    int inRange = 0;
    // The in-range flag is ignored, so a point outside the plot still gets pixel coordinates.
    m_pVellDraw2D->DataToScreen(&m_FixedScreenPoint, Vertex(m_x, m_y, m_z, 0), &inRange);
}

void CGD_DiffTracer::SetPosition(double x, double y, double z)
{
    m_x = x;
    m_y = y;
    m_z = z;
    // The pixel is computed from the caller's z, before the next line replaces m_z with the data
    // set's value.
    UpdateFixedScreenPoint();
    m_z = ValueAt(x, y, z);
    if (HasInfoSection())
        m_pInfoWnd->SetLine(m_InfoSection, 1, FixedText(), FALSE);
}

void CGD_DiffTracer::SetCurrentPoint(double x, double y, double z)
{
    m_CurrentX = x;
    m_CurrentY = y;
    m_CurrentZ = ValueAt(x, y, z);
    if (!HasInfoSection())
        return;
    CGD_GraphObjectList* list = m_pHost ? m_pHost->GetGraphObjectList() : nullptr;
    CGD_GraphObject* active = list ? list->GetActive() : nullptr;
    CString lines[4];
    // In a 1D mode the two stored coordinates are printed under swapped labels, and the secant
    // position is the third coordinate. For example, mode 2 with fixed (1, 3) and secant 5 prints
    // "Fixed: X(1) Z(3) Y(5)". Any other positive mode labels the first value Y.
    if (active && active->m_n1DMode > 0) {
        const double secant = active->m_dSecantPosition;
        const bool alongX = active->m_n1DMode == 2;
        lines[0] = Printed(alongX ? "\tFixed: X(%f) Z(%f) Y(%f)" : "\tFixed: Y(%f) Z(%f) X(%f)", m_x, m_y, secant);
        lines[1] = Printed(alongX ? "\tCurrent: X(%f) Z(%f) Y(%f)" : "\tCurrent: Y(%f) Z(%f) X(%f)", m_CurrentX,
                           m_CurrentY, secant);
        lines[2] = Printed(alongX ? "\tDelta: X(%f) Z(%f) Y(%f)" : "\tDelta: Y(%f) Z(%f) X(%f)", m_CurrentX - m_x,
                           m_CurrentY - m_y, 0.0);
    } else {
        lines[0] = FixedText();
        lines[1] = m_CurrentZ == kNoZValue ? Printed("\tCurrent: X(%f) Y(%f) Z(-)", m_CurrentX, m_CurrentY)
                                           : Printed("\tCurrent: X(%f) Y(%f) Z(%f)", m_CurrentX, m_CurrentY, m_CurrentZ);
        // A Z delta is printed only when both points have a value.
        lines[2] = m_CurrentZ == kNoZValue || m_z == kNoZValue
                       ? Printed("\tDelta: X(%f) Y(%f) Z(-)", m_CurrentX - m_x, m_CurrentY - m_y)
                       : Printed("\tDelta: X(%f) Y(%f) Z(%f)", m_CurrentX - m_x, m_CurrentY - m_y, m_CurrentZ - m_z);
    }
    CString distance;
    // The distance is planar and ignores Z. For example, fixed (0, 0) and current (3, 4) give 5.
    distance.Format("\tDistance: %f", std::sqrt((m_x - m_CurrentX) * (m_x - m_CurrentX)
                                               + (m_y - m_CurrentY) * (m_y - m_CurrentY)));
    lines[3] = distance;
    // The plain form keeps line 1 as SetPosition wrote it.
    const bool oneD = active && active->m_n1DMode > 0;
    for (int line = oneD ? 1 : 2; line <= 4; ++line)
        m_pInfoWnd->SetLine(m_InfoSection, line, lines[line - 1], FALSE);
}

void CGD_DiffTracer::SetInfoWindow(CUIW_InfoWnd* window)
{
    m_pInfoWnd = window;
    if (!window)
        return;
    // m_InfoSection is filled by AddSection. If that fails, no lines are added and later updates
    // are skipped.
    m_bSectionAdded = window->AddSection(kSectionType, kSectionTitle, &m_InfoSection, 0);
    if (!m_bSectionAdded)
        return;
    // These four lines are in the order that the SetLine indices 1 to 4 rely on.
    window->AddLine(m_InfoSection, FixedText(), 0);
    window->AddLine(m_InfoSection, "\tCurrent: X(-) Y(-) Z(-)", 0);
    window->AddLine(m_InfoSection, "\tDelta: X(-) Y(-) Z(-)", 0);
    window->AddLine(m_InfoSection, "\tDistance: -", 0);
}

void CGD_DiffTracer::RemoveFromInfoWindow()
{
    RemoveInfoSection();
}

BOOL CGD_DiffTracer::Properties()
{
    CUID_DiffTracerDlg dialog;
    const bool accepted = EditInDialog(dialog, [&](auto link) {
        link(m_x, dialog.m_dX);
        link(m_y, dialog.m_dY);
        link(m_z, dialog.m_dZ);
        link(m_bDrawLine, dialog.m_bDrawLine);
        link(m_Color, dialog.m_crColour);
    });
    if (!accepted)
        return FALSE;
    // Unlike SetPosition, an edited z is kept as typed and is not replaced by the data set's
    // value.
    if (HasInfoSection())
        m_pInfoWnd->SetLine(m_InfoSection, 1, FixedText(), FALSE);
    UpdateFixedScreenPoint();
    return TRUE;
}

tagVertex CGD_DiffTracer::PixelToData(int x, int y, COLORREF colour) const
{
    // Zeroed, so without a host the result is the origin with only the colour set.
    tagVertex at{};
    if (m_pHost)
        m_pHost->ScreenToData(x, y, &at, FALSE, TRUE);
    at.color = colour;
    return at;
}

void CGD_DiffTracer::DrawTriangle(POINT apex, COLORREF outline, COLORREF fill, LONG clipping)
{
    // Row k lies k pixels below the apex and spans k pixels to each side. It is filled in the fill
    // colour, with its two ends redrawn in the outline colour.
    for (int k = 1; k <= 4; ++k) {
        tagVertex left = PixelToData(apex.x - k, apex.y + k, fill);
        tagVertex right = PixelToData(apex.x + k, apex.y + k, fill);
        m_pVellDraw2D->DrawLine(left, right, clipping);
        left.color = right.color = outline;
        m_pVellDraw2D->DrawVertex(left, clipping);
        m_pVellDraw2D->DrawVertex(right, clipping);
    }
    // The closing row, 5 pixels down, runs from apex.x - 5 to apex.x + 6 in the outline colour.
    m_pVellDraw2D->DrawLine(PixelToData(apex.x - 5, apex.y + 5, outline), PixelToData(apex.x + 6, apex.y + 5, outline),
                            clipping);
}

void CGD_DiffTracer::Draw()
{
    // Refreshed on every draw, so the fixed triangle follows pans and zooms.
    UpdateFixedScreenPoint();
    if (!m_pHost)
        return;
    if (m_pHost->Is3DView())
        Draw3D();
    else
        Draw2D();
}

void CGD_DiffTracer::Draw2D()
{
    if (!m_pVellDraw2D)
        return;
    // While selected, the two marker colours swap.
    const COLORREF outline = m_bSelected ? kFill : kOutline;
    const COLORREF fill = m_bSelected ? kOutline : kFill;
    m_pVellDraw2D->DrawVertex(Vertex(m_x, m_y, m_z, outline), 1);
    DrawTriangle(m_FixedScreenPoint, outline, fill, 1);

    // The Z mark beside the plot: without a value it has no place.
    int yz = 0;
    // ColourBarRow yields the colour bar's pixel row for m_z. The mark starts one pixel right of
    // the plot and widens rightwards with vertical rows.
    if (m_z != kNoZValue && ColourBarRow(m_z, &yz)) {
        const int xr = m_pPlotRect->right + 1;
        m_pVellDraw2D->DrawVertex(PixelToData(xr, yz, outline), 0);
        for (int k = 1; k <= 4; ++k) {
            tagVertex top = PixelToData(xr + k, yz - k, fill);
            tagVertex bottom = PixelToData(xr + k, yz + k, fill);
            m_pVellDraw2D->DrawLine(top, bottom, 0);
            top.color = bottom.color = outline;
            m_pVellDraw2D->DrawVertex(top, 0);
            m_pVellDraw2D->DrawVertex(bottom, 0);
        }
        m_pVellDraw2D->DrawLine(PixelToData(xr + 5, yz - 5, outline), PixelToData(xr + 5, yz + 5, outline), 0);
    }
    // While selected, as during a drag of the fixed point, the current marker and the joining line
    // are left out.
    if (m_bSelected)
        return;
    if (m_bDrawLine)
        m_pVellDraw2D->DrawLine(Vertex(m_x, m_y, m_z, m_Color), Vertex(m_CurrentX, m_CurrentY, m_CurrentZ, m_Color), 0);
    const tagVertex current = Vertex(m_CurrentX, m_CurrentY, m_CurrentZ, outline);
    m_pVellDraw2D->DrawVertex(current, 1);
    POINT q{};
    int inRange = 0;
    m_pVellDraw2D->DataToScreen(&q, current, &inRange);
    DrawTriangle(q, outline, fill, 1);
}

void CGD_DiffTracer::Draw3D()
{
    if (!m_pVellDraw3D)
        return;
    tagVertex low{};
    tagVertex high{};
    // Each point gets a vertical line spanning the whole Z range of the data.
    m_pHost->GetDataRange(&low, &high);
    m_pVellDraw3D->DrawLine(Vertex(m_x, m_y, low.z, m_Color), Vertex(m_x, m_y, high.z, m_Color), 1);
    m_pVellDraw3D->DrawLine(Vertex(m_CurrentX, m_CurrentY, low.z, m_Color),
                            Vertex(m_CurrentX, m_CurrentY, high.z, m_Color), 1);
    if (m_bDrawLine)
        m_pVellDraw3D->DrawLine(Vertex(m_x, m_y, m_z, m_Color), Vertex(m_CurrentX, m_CurrentY, m_CurrentZ, m_Color), 1);
}

} // namespace trivista

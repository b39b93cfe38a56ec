/*
 * Implements the tracer object that the tracer tool displays. Draw first calls TraceValue, which
 * reads the active data set's value at (m_x, m_y), draws that value's contour and builds the info
 * line. Draw then puts a tag on the colour bar in the 2D view or a vertical line in the 3D view,
 * and writes the line into the info section that SetInfoWindow added.
 */
#include "trivista/CGD_Tracer.h"

#include "trivista/CGD_GraphObject.h"
#include "trivista/CGD_GraphObjectList.h"
#include "trivista/CUIW_InfoWnd.h"
#include "trivista/IGraphHost.h"
#include "trivista/SceneGeometry_p.h"
#include "platform/base/CArchive.h"

namespace trivista {

IMPLEMENT_SERIAL(CGD_Tracer, CObject, 1)

CGD_Tracer::~CGD_Tracer()
{
    // The data set list is not owned, so only the pointer is dropped.
    m_pGraphObjectList = nullptr;
}

// Nothing is stored or loaded.
void CGD_Tracer::Serialize(CArchive&) {}

void CGD_Tracer::SetInfoWindow(CUIW_InfoWnd* window)
{
    m_pInfoWnd = window;
    if (!window)
        return;
    // The placeholder line is added only when the section was created.
    m_bSectionAdded = window->AddSection(kSectionType, kSectionTitle, &m_InfoSection, 0);
    if (m_bSectionAdded)
        window->AddLine(m_InfoSection, "\tX(-) Y(-) Z(-)", 0);
}

void CGD_Tracer::RemoveFromInfoWindow()
{
    RemoveInfoSection();
}

CString CGD_Tracer::TraceValue()
{
    CString line = Printed("\tX(%f) Y(%f) Z(-)", m_x, m_y);
    CGD_GraphObject* active = m_pGraphObjectList ? m_pGraphObjectList->GetActive() : nullptr;
    if (!active)
        return line;
    try {
        // A 1D view shows one axis against the values: x and y are named by the axes they stand for
        // there, the third is where the view cuts the grid.
        if (active->m_n1DMode == 2)
            return Printed("\tX(%f) Z(%f) Y(%f)", m_x, m_y, active->m_dSecantPosition);
        if (active->m_n1DMode > 0)
            return Printed("\tY(%f) Z(%f) X(%f)", m_x, m_y, active->m_dSecantPosition);
        // Only this path refreshes m_z, which DrawTag then places on the colour bar.
        m_z = active->GetValueAt(m_x, m_y);
        active->DrawContourAt(m_z, FALSE, 0);
        line = Printed("\tX(%f) Y(%f) Z(%f)", m_x, m_y, m_z);
    } catch (CException* e) {
        // Without a value the line keeps its "-".
        e->Delete();
    }
    return line;
}

void CGD_Tracer::Draw()
{
    const CString line = TraceValue();
    // Is3DView() == 0 draws the 2D tag and any other value draws the 3D line; without a host
    // neither is drawn.
    if (m_pHost && m_pHost->Is3DView() == 0)
        DrawTag();
    else if (m_pHost)
        DrawVerticalLine();
    if (HasInfoSection())
        m_pInfoWnd->SetLine(m_InfoSection, 1, line, 0);
}

void CGD_Tracer::DrawTag()
{
    int row = 0;
    // No tag is drawn without the 2D interface or when ColourBarRow finds no row for m_z.
    if (!m_pVellDraw2D || !ColourBarRow(m_z, &row))
        return;
    const int right = m_pPlotRect->right;
    // Each screen point is turned into data coordinates and given the tag colour before it is
    // drawn.
    const auto at = [this](int x, int y) {
        tagVertex v{};
        m_pHost->ScreenToData(x, y, &v, TRUE, FALSE);
        v.color = kTagColour;
        return v;
    };
    // The tag is a box from right+7 to right+12 spanning row-4 to row+4, with two lines from
    // right+3 at the row to its left corners, so its tip points at the value's row.
    m_pVellDraw2D->DrawFilledRect(at(right + 7, row - 4), at(right + 12, row + 4), 1, 2, 0);
    m_pVellDraw2D->DrawLine(at(right + 7, row - 4), at(right + 12, row - 4), 0);
    m_pVellDraw2D->DrawLine(at(right + 7, row + 4), at(right + 13, row + 4), 0);
    m_pVellDraw2D->DrawLine(at(right + 12, row - 4), at(right + 12, row + 4), 0);
    m_pVellDraw2D->DrawLine(at(right + 3, row), at(right + 7, row - 4), 0);
    m_pVellDraw2D->DrawLine(at(right + 3, row), at(right + 7, row + 4), 0);
}

void CGD_Tracer::DrawVerticalLine()
{
    tagVertex low{};
    tagVertex high{};
    if (!m_pVellDraw3D || FAILED(m_pVellDraw3D->GetDataRange(&low, &high)))
        return;
    // The line runs from the lowest to the highest z of the data range at the traced x and y.
    m_pVellDraw3D->DrawLine(tagVertex{m_x, m_y, low.z, 0}, tagVertex{m_x, m_y, high.z, 0}, 0);
}

} // namespace trivista

/*
 * Holds a selected range as two data-space corners plus a type and a display id. Each use turns it
 * into a clipped pixel rectangle, so the range follows zooms and pans. Draw fills the rectangle
 * and inverts a focus frame. Highlight inverts the frame alone and sets a flag telling the next
 * Draw to undo it instead of filling. AddRegion accepts a region only while none is held, so the
 * held region always gets id 0.
 */
#include "graph2d/CDS_RegionMgr.h"

#include "graph2d/CDS_UserToolMgr.h"
#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CGD_2DGraphDisplay.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"
#include "graph2d/GraphDialogs.h"

#include "platform/base/CArchive.h"
#include "platform/gdi/CDC.h"

#include <algorithm>

namespace graph2d {

namespace {

constexpr COLORREF kRegionFill = RGB(240, 240, 250);
constexpr int kArrowCursor = 32512;

} // namespace

// Corners are kept in the order given, and the event carries them that way with the region's id;
// GetRect sorts them.
BOOL CDS_Region::SetRegion(double x1, double y1, double x2, double y2)
{
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
    if (GetControl())
        GetControl()->FireRegionSelected(m_x1, m_y1, m_x2, m_y2, m_id);
    return TRUE;
}

CRect CDS_Region::GetRect() const
{
    CGD_2DGraph* graph = GetControl() ? GetControl()->GetPlot() : nullptr;
    CGD_2DGraphDisplay* display = graph ? graph->FindDisplayById(m_displayId) : nullptr;
    int px1 = 0;
    int py1 = 0;
    int px2 = 0;
    int py2 = 0;
    // Without a display, or when either corner fails to map, the empty rectangle makes HitTest
    // miss.
    if (!display || !display->ValueToPixel(m_x1, m_y1, &px1, &py1) || !display->ValueToPixel(m_x2, m_y2, &px2, &py2))
        return CRect(0, 0, 0, 0);
    // A selection made up or to the left has its corners the other way round.
    CRect pixels(px1, py1, px2, py2);
    pixels.NormalizeRect();
    const CRect plot = graph->GetPlotRect();
    // Example with plot (40, 20)-(300, 200) and corners that map to (120, 150) and (10, 80):
    // sorting gives (10, 80)-(120, 150). An x band then gives (40, 20)-(120, 200), a y band (40,
    // 80)-(300, 150), and a rectangle (40, 80)-(120, 150).
    switch (m_type) {
    case kXBand:
        return CRect(std::max(pixels.left, plot.left), plot.top, std::min(pixels.right, plot.right), plot.bottom);
    case kYBand:
        return CRect(plot.left, std::max(pixels.top, plot.top), plot.right, std::min(pixels.bottom, plot.bottom));
    default:
        return CRect(std::max(pixels.left, plot.left), std::max(pixels.top, plot.top),
                     std::min(pixels.right, plot.right), std::min(pixels.bottom, plot.bottom));
    }
}

// Writing and reading use the same order: x1, x2, y1, y2, then type and display id as LONG. The id
// is not stored; it is given again when the manager adds the loaded region.
void CDS_Region::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_x1 << m_x2 << m_y1 << m_y2 << static_cast<LONG>(m_type) << static_cast<LONG>(m_displayId);
        return;
    }
    LONG type = 0;
    LONG display = -1;
    ar >> m_x1 >> m_x2 >> m_y1 >> m_y2 >> type >> display;
    m_type = type;
    m_displayId = display;
}

void CDS_Region::ShowProperties()
{
    CVELL2dGraphControlCtrl* control = GetControl();
    if (!control)
        return;
    CUID_Region dialog;
    dialog.m_dX1 = m_x1;
    dialog.m_dX2 = m_x2;
    dialog.m_dY1 = m_y1;
    dialog.m_dY2 = m_y2;
    dialog.m_nRegionMode = m_type;
    // SetRegion, and with it RegionSelected, runs only on OK. The delete request is read whatever
    // the dialog returned.
    if (control->GetDialogs()->DoRegion(control, dialog) == IDOK)
        SetRegion(dialog.m_dX1, dialog.m_dY1, dialog.m_dX2, dialog.m_dY2);
    if (dialog.m_bDelete)
        SetDeleteRequest(TRUE);
}

CString CDS_Region::GetInfoText() const
{
    CString text;
    switch (m_type) {
    // Twelve significant digits; a band shows only the two values of its own axis.
    case kXBand: text.Format("Region: (%.12lG -> %.12lG)", m_x1, m_x2); break;
    case kYBand: text.Format("Region: (%.12lG -> %.12lG)", m_y1, m_y2); break;
    default: text.Format("Region: (%.12lG,%.12lG)->(%.12lG,%.12lG)", m_x1, m_y1, m_x2, m_y2); break;
    }
    return text;
}

int CDS_Region::GetCursorId() const
{
    return kArrowCursor;
}

BOOL CDS_Region::Draw(CDC* dc)
{
    if (!dc)
        return FALSE;
    const CRect rect = GetRect();
    // After Highlight has inverted the frame, this Draw skips the fill and its DrawFocusRect
    // inverts that frame back. Clearing the flag lets later draws fill again.
    if (!m_frameInverted)
        dc->FillSolidRect(&rect, kRegionFill);
    dc->DrawFocusRect(&rect);
    m_frameInverted = FALSE;
    return TRUE;
}

BOOL CDS_Region::Highlight(CDC* dc, BOOL)
{
    if (!dc)
        return FALSE;
    const CRect rect = GetRect();
    // DrawFocusRect inverts, so a second call with the same rectangle removes the frame.
    dc->DrawFocusRect(&rect);
    m_frameInverted = TRUE;
    return TRUE;
}

BOOL CDS_Region::HitTest(int x, int y)
{
    // Uses the clipped rectangle, so a point outside the plot never hits.
    return GetRect().PtInRect(CPoint(x, y));
}

BOOL CDS_RegionMgr::AddRegion(CDS_Region* region)
{
    // Refusing a second region keeps the manager to one, so the id, which is the count, is 0.
    if (!region || !m_items.empty())
        return FALSE;
    region->SetId(GetRegionCount());
    m_items.emplace_back(region);
    return TRUE;
}

CDS_Region* CDS_RegionMgr::HitTest(int x, int y)
{
    // List order decides the answer when regions overlap.
    for (const auto& region : m_items)
        if (region->HitTest(x, y))
            return region.get();
    return nullptr;
}

BOOL CDS_RegionMgr::RemoveRegion(int id)
{
    return RemoveFirst([id](const auto& region) { return region->GetId() == id; });
}

void CDS_RegionMgr::Serialize(CArchive& ar)
{
    SerializeItems(ar, [this] { return CreateRegion(); }, [this](CDS_Region* region) { return AddRegion(region); });
}

} // namespace graph2d

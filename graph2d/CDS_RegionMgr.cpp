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
    if (!display || !display->ValueToPixel(m_x1, m_y1, &px1, &py1) || !display->ValueToPixel(m_x2, m_y2, &px2, &py2))
        return CRect(0, 0, 0, 0);
    // A selection made up or to the left has its corners the other way round.
    CRect pixels(px1, py1, px2, py2);
    pixels.NormalizeRect();
    const CRect plot = graph->GetPlotRect();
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
    if (control->GetDialogs()->DoRegion(control, dialog) == IDOK)
        SetRegion(dialog.m_dX1, dialog.m_dY1, dialog.m_dX2, dialog.m_dY2);
    if (dialog.m_bDelete)
        SetDeleteRequest(TRUE);
}

CString CDS_Region::GetInfoText() const
{
    CString text;
    switch (m_type) {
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
    dc->DrawFocusRect(&rect);
    m_frameInverted = TRUE;
    return TRUE;
}

BOOL CDS_Region::HitTest(int x, int y)
{
    return GetRect().PtInRect(CPoint(x, y));
}

BOOL CDS_RegionMgr::SetControl(CVELL2dGraphControlCtrl* control)
{
    if (!control)
        return FALSE;
    m_control = control;
    return TRUE;
}

CDS_Region* CDS_RegionMgr::CreateRegion() const
{
    auto* region = new CDS_Region;
    region->SetControl(m_control);
    return region;
}

BOOL CDS_RegionMgr::AddRegion(CDS_Region* region)
{
    if (!region || !m_regions.empty())
        return FALSE;
    region->SetId(GetRegionCount());
    m_regions.emplace_back(region);
    return TRUE;
}

CDS_Region* CDS_RegionMgr::GetRegionAt(int index) const
{
    if (index < 0 || index >= GetRegionCount())
        return nullptr;
    return m_regions[static_cast<size_t>(index)].get();
}

CDS_Region* CDS_RegionMgr::HitTest(int x, int y)
{
    for (const auto& region : m_regions)
        if (region->HitTest(x, y))
            return region.get();
    return nullptr;
}

void CDS_RegionMgr::DrawAll(CDC* dc)
{
    for (const auto& region : m_regions)
        region->Draw(dc);
}

BOOL CDS_RegionMgr::RemoveRegion(int id)
{
    const auto found =
        std::find_if(m_regions.begin(), m_regions.end(), [id](const auto& region) { return region->GetId() == id; });
    if (found == m_regions.end())
        return FALSE;
    m_regions.erase(found);
    ForgetDeleted();
    return TRUE;
}

BOOL CDS_RegionMgr::RemoveDeleted()
{
    const auto found = std::find_if(m_regions.begin(), m_regions.end(),
                                    [](const auto& region) { return region->GetDeleteRequest(); });
    if (found == m_regions.end())
        return FALSE;
    m_regions.erase(found);
    ForgetDeleted();
    return TRUE;
}

void CDS_RegionMgr::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_regions.size());
        for (const auto& region : m_regions)
            region->Serialize(ar);
        return;
    }
    RemoveAll();
    LONG count = 0;
    ar >> count;
    for (LONG i = 0; i < count; ++i) {
        std::unique_ptr<CDS_Region> region(CreateRegion());
        region->Serialize(ar);
        // Only the first region is kept; the others are read past and dropped.
        if (AddRegion(region.get()))
            region.release();
    }
}

void CDS_RegionMgr::RemoveAll()
{
    m_regions.clear();
    ForgetDeleted();
}

void CDS_RegionMgr::ForgetDeleted() const
{
    if (m_control && m_control->GetToolMgr())
        m_control->GetToolMgr()->ForgetAnnotations();
}

} // namespace graph2d

/*
 * Markers are cross-hairs at a data position of one display, which they find through the control's
 * plot. HitTest records which part of the marker is under the mouse. The cursor, the drag feedback
 * and the end of a drag all act on that part, so HitTest must run before them. Every position
 * setter fires MarkerPlaced to the control. The manager holds at most three markers and renames
 * them by list position each time one is added.
 */
#include "graph2d/CDS_MarkerMgr.h"

#include "graph2d/CDS_UserToolMgr.h"
#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CGD_2DGraphDisplay.h"
#include "graph2d/CGD_PenManager.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"
#include "graph2d/GraphDialogs.h"
#include "graph2d/KeptLink.h"

#include "platform/base/CArchive.h"
#include "platform/gdi/CDC.h"

#include <algorithm>

namespace graph2d {

namespace {

// The half-size in pixels of the centre box, and the half-width of the band around each line that
// counts as hitting it.
constexpr int kHalfBox = 5;
constexpr COLORREF kMarkerColour = RGB(255, 0, 0);
constexpr int kHighlightPen = 7;
// The cursor numbers of the standard shapes.
constexpr int kArrowCursor = 32512;
constexpr int kCrossCursor = 32515;
constexpr int kSizeWECursor = 32644;
constexpr int kSizeNSCursor = 32645;

} // namespace

CGD_2DGraph* CDS_Marker::Graph() const
{
    return GetControl() ? GetControl()->GetPlot() : nullptr;
}

CGD_2DGraphDisplay* CDS_Marker::Display() const
{
    CGD_2DGraph* graph = Graph();
    return graph ? graph->FindDisplayById(m_displayId) : nullptr;
}

BOOL CDS_Marker::PixelPosition(int* px, int* py) const
{
    CGD_2DGraphDisplay* display = Display();
    return display && display->ValueToPixel(m_x, m_y, px, py);
}

// Fires with the new x and the current y.
void CDS_Marker::SetX(double x)
{
    m_x = x;
    if (GetControl())
        GetControl()->FireMarkerPlaced(m_x, m_y, m_id);
}

void CDS_Marker::SetY(double y)
{
    m_y = y;
    if (GetControl())
        GetControl()->FireMarkerPlaced(m_x, m_y, m_id);
}

void CDS_Marker::SetPosition(double x, double y)
{
    SetX(x);
    SetY(y);
    if (GetControl())
        GetControl()->FireMarkerPlaced(m_x, m_y, m_id);
}

void CDS_Marker::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_x << m_y << static_cast<LONG>(m_displayId);
        return;
    }
    LONG display = -1;
    ar >> m_x >> m_y >> display;
    m_displayId = display;
}

CString CDS_Marker::GetInfoText() const
{
    CString text;
    text.Format("Marker %s: (%.12lG, %.12lG)", m_name.GetString(), m_x, m_y);
    return text;
}

// Depends on m_dragPart from the last HitTest: the horizontal line moves up and down, so it gets
// the north–south sizing cursor.
int CDS_Marker::GetCursorId() const
{
    switch (m_dragPart) {
    case kHorizontalLine: return kSizeNSCursor;
    case kVerticalLine: return kSizeWECursor;
    case kElsewhere: {
        // Over empty plot a cross says that a click places a marker, while one may still be placed.
        CVELL2dGraphControlCtrl* control = GetControl();
        const bool room = control && control->GetMarkerMgr()->GetMarkerCount() < CDS_MarkerMgr::kMaxMarkers;
        return room ? kCrossCursor : kArrowCursor;
    }
    default: return kArrowCursor;
    }
}

// Example: for a marker at pixel (100, 50), (103, 48) is the centre, (300, 52) is on the
// horizontal line since 45 < 52 < 55, (98, 200) is on the vertical line, and (300, 200) is
// elsewhere. PtInRect leaves out the box's right and bottom edges.
BOOL CDS_Marker::HitTest(int x, int y)
{
    int px = 0;
    int py = 0;
    if (!PixelPosition(&px, &py)) {
        m_dragPart = kElsewhere;
        return FALSE;
    }
    const CRect box(px - kHalfBox, py - kHalfBox, px + kHalfBox, py + kHalfBox);
    if (box.PtInRect(CPoint(x, y)))
        m_dragPart = kCentre;
    else if (py - kHalfBox < y && y < py + kHalfBox)
        m_dragPart = kHorizontalLine;
    else if (px - kHalfBox < x && x < px + kHalfBox)
        m_dragPart = kVerticalLine;
    else
        m_dragPart = kElsewhere;
    return m_dragPart != kElsewhere;
}

// Draws full inverted lines through the mouse across the plot, only for the dragged parts; drawing
// the same lines again erases them. The start position is not used.
BOOL CDS_Marker::DrawDragFeedback(CDC* dc, int x, int y, int, int)
{
    CGD_2DGraph* graph = Graph();
    if (!dc || !graph)
        return FALSE;
    const CRect plot = graph->GetPlotRect();
    const int oldMode = dc->SetROP2(R2_NOT);
    if (m_dragPart == kCentre || m_dragPart == kVerticalLine) {
        dc->MoveTo(x, plot.top);
        dc->LineTo(x, plot.bottom);
    }
    if (m_dragPart == kCentre || m_dragPart == kHorizontalLine) {
        dc->MoveTo(plot.left, y);
        dc->LineTo(plot.right, y);
    }
    dc->SetROP2(oldMode);
    return TRUE;
}

// A drag with no movement changes nothing. A line drag changes only its own coordinate: the
// horizontal line only y, the vertical line only x.
BOOL CDS_Marker::OnEndDrag(int startX, int startY, int endX, int endY)
{
    if (startX == endX && startY == endY)
        return FALSE;
    CGD_2DGraphDisplay* display = Display();
    double x = 0.0;
    double y = 0.0;
    if (!display || !display->PixelToValue(endX, endY, &x, &y))
        return FALSE;
    switch (m_dragPart) {
    case kCentre: SetPosition(x, y); break;
    case kHorizontalLine: SetY(y); break;
    case kVerticalLine: SetX(x); break;
    default: return FALSE;
    }
    return TRUE;
}

void CDS_Marker::DrawWith(CDC* dc, CPen* pen)
{
    int px = 0;
    int py = 0;
    CGD_2DGraph* graph = Graph();
    if (!dc || !graph || !PixelPosition(&px, &py))
        return;
    const CRect plot = graph->GetPlotRect();
    // The fallback pen lives until the end of this call, which covers every use of it here.
    CPen fallback;
    if (!pen) {
        fallback.CreatePen(PS_DOT, 1, kMarkerColour);
        pen = &fallback;
    }
    CPen* oldPen = dc->SelectObject(pen);
    // A style of kHorizontalOnly skips the vertical line and kVerticalOnly skips the horizontal
    // one; the circle and the name are always drawn.
    if (m_style != kHorizontalOnly) {
        dc->MoveTo(px, plot.top);
        dc->LineTo(px, plot.bottom);
    }
    if (m_style != kVerticalOnly) {
        dc->MoveTo(plot.left, py);
        dc->LineTo(plot.right, py);
    }
    dc->Ellipse(px - kHalfBox, py - kHalfBox, px + kHalfBox, py + kHalfBox);
    // The name is drawn 10 pixels right of the centre and 20 pixels above it.
    dc->TextOut(px + 10, py - 20, m_name);
    dc->SelectObject(oldPen);
}

BOOL CDS_Marker::Draw(CDC* dc)
{
    CGD_PenManager* pens = CGD_PenManager::GetPenManager();
    DrawWith(dc, pens ? pens->GetPen(PS_DOT, 1, kMarkerColour) : nullptr);
    return TRUE;
}

BOOL CDS_Marker::Highlight(CDC* dc, BOOL highlight)
{
    if (!highlight)
        return Draw(dc);
    DrawWith(dc, CGD_PenManager::GetStockPen(kHighlightPen));
    return TRUE;
}

void CDS_Marker::ShowProperties()
{
    CVELL2dGraphControlCtrl* control = GetControl();
    if (!control)
        return;
    CUID_Marker dialog;
    dialog.m_dX = m_x;
    dialog.m_dY = m_y;
    dialog.m_nLines = m_style;
    if (control->GetDialogs()->DoMarker(control, dialog) == IDOK) {
        // X and y are set one after the other, so MarkerPlaced fires twice.
        SetX(dialog.m_dX);
        SetY(dialog.m_dY);
        SetStyle(dialog.m_nLines);
    }
    // The delete flag is read whatever the dialog returned.
    if (dialog.m_bDelete)
        SetDeleteRequest(TRUE);
}

BOOL CDS_MarkerMgr::SetPlot(CGD_2DGraph* plot)
{
    return KeepLink(m_plot, plot);
}

BOOL CDS_MarkerMgr::AddMarker(CDS_Marker* marker)
{
    // The count is checked before adding, so a fourth marker is refused.
    if (!marker || GetMarkerCount() >= kMaxMarkers)
        return FALSE;
    marker->SetId(m_nextId++);
    m_items.emplace_back(marker);
    char letter = 'A';
    // Every marker is renamed by its list position, so the first is always A, the second B and the
    // third C; ids keep growing.
    for (const auto& held : m_items)
        held->SetName(CString(std::string(1, letter++).c_str()));
    return TRUE;
}

// A marker beyond the third is read past and dropped.
void CDS_MarkerMgr::Serialize(CArchive& ar)
{
    // Loaded markers go through AddMarker and so get fresh ids and the letters of their positions.
    SerializeItems(ar, [this] { return CreateMarker(); }, [this](CDS_Marker* marker) { return AddMarker(marker); });
}

} // namespace graph2d

/*
 * Draws the info window's sections top to bottom onto the view's picture and sizes the window to
 * the sections that will show. Draw calls UpdateSize first, so the rectangle and m_markersPresent
 * match the current markers, region and tools. It then lays out the position, marker, region and
 * tracer sections, and records where the position line and the tracer sections start.
 * UpdateReadouts reuses those origins to repaint only the live values, so it depends on an earlier
 * Draw made with the same switches. A tracer section shows only when its switch is on and the
 * matching tool is the active one in the control's tool manager.
 */
#include "graph2d/CGD_InfoWindow.h"

#include "graph2d/CCustomGraphView.h"
#include "graph2d/CDS_MarkerMgr.h"
#include "graph2d/CDS_RegionMgr.h"
#include "graph2d/CDS_UserToolMgr.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"
#include "graph2d/GraphDialogs.h"

#include "platform/gdi/CDC.h"

namespace graph2d {

namespace {

// Indices of the two tracer tools in the control's tool manager, which the tracer sections compare
// with the active tool. kLine is the step between text lines.
constexpr int kTracerTool = 4;
constexpr int kDiffTracerTool = 5;
constexpr int kLine = 15;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

CString Formatted(const char* format, double a, double b)
{
    CString text;
    text.Format(format, a, b);
    return text;
}

CString Formatted(const char* format, double a, double b, double c, double d)
{
    CString text;
    text.Format(format, a, b, c, d);
    return text;
}

} // namespace

CGD_InfoWindow::CGD_InfoWindow()
{
    SetCaption("Info-Window");
    SetResizable(FALSE);
    SetDocked(TRUE);
}

// Without a control this gives -1, which matches neither tracer index, so both tracer sections
// stay hidden.
int CGD_InfoWindow::ActiveToolIndex() const
{
    return GetControl() ? GetControl()->GetToolMgr()->GetActiveToolIndex() : -1;
}

BOOL CGD_InfoWindow::TracerShown() const
{
    return m_showTracer && ActiveToolIndex() == kTracerTool;
}

BOOL CGD_InfoWindow::DiffTracerShown() const
{
    return m_showDiffTracer && ActiveToolIndex() == kDiffTracerTool;
}

// The base height of 55 covers the caption and the position line, and it does not change with the
// position switch. m_markersPresent is cleared on every call and is set again only when some
// marker exists.
void CGD_InfoWindow::UpdateSize()
{
    int height = 55;
    m_markersPresent = FALSE;
    CVELL2dGraphControlCtrl* control = GetControl();
    if (m_showMarkers && control) {
        const CDS_MarkerMgr& markers = *control->GetMarkerMgr();
        const bool a = markers.GetMarker(0) != nullptr;
        if (a) {
            height = 100;
            m_markersPresent = TRUE;
        }
        if (markers.GetMarker(1)) {
            // The case is chosen from the markers present, not by adding a step per marker. A and
            // B give 130, B alone gives 85, and A alone gives 100 from the branch above. For
            // example, A, B and C give 130 + 60 + 10 = 200, while C alone gives 55 + 60 + 10 =
            // 125.
            height = a ? 130 : 85;
            m_markersPresent = TRUE;
        }
        if (markers.GetMarker(2)) {
            height += 60;
            m_markersPresent = TRUE;
        }
        // The extra 10 for the "Markers:" heading is added once, however many markers exist.
        if (m_markersPresent)
            height += 10;
    }
    // The 90 is added for any region at index 0, whatever its type.
    if (m_showRegion && control && control->GetRegionMgr()->GetRegionAt(0))
        height += 90;
    if (TracerShown())
        height += 65;
    if (DiffTracerShown())
        height += 100;
    SetSize(kWidth, height);
    const CPoint at = GetPosition();
    // The rectangle is rebuilt from the stored position on every call, always kWidth wide.
    SetWindowRect(at.x, at.y, at.x + kWidth, at.y + height);
}

void CGD_InfoWindow::DrawPositionLine(CDC* dc, int x, int y) const
{
    // With no view the position shows as (0, 0).
    const CCustomGraphView* view = GetView();
    const double cx = view ? view->GetCursorX() : 0.0;
    const double cy = view ? view->GetCursorY() : 0.0;
    dc->TextOut(x + 2, y, CString("Pos:"));
    dc->TextOut(x + 30, y, Formatted("(x: %.6lG  y: %.6lG)", cx, cy));
}

void CGD_InfoWindow::DrawTracerLines(CDC* dc, int x, int y) const
{
    // Callers reach this only through TracerShown, which requires a control whose active tool has
    // this index.
    const auto& tracer = *static_cast<const CGM_TracerTool*>(GetControl()->GetToolMgr()->GetTool(kTracerTool));
    dc->TextOut(x + 2, y + 10, CString("Tracer:"));
    dc->TextOut(x + 10, y + 25, Formatted("(%.6lG, %.6lG)", tracer.GetTraceX(), tracer.GetTraceY()));
}

void CGD_InfoWindow::DrawDiffTracerLines(CDC* dc, int x, int y) const
{
    const auto& tracer = *static_cast<const CGM_TraceDiffTool*>(GetControl()->GetToolMgr()->GetTool(kDiffTracerTool));
    dc->TextOut(x + 2, y + 10, CString("Diff. Tracer:"));
    dc->TextOut(x + 10, y + 25, Formatted("Trace Fixed: (%.6lG, %.6lG)", tracer.GetFixedX(), tracer.GetFixedY()));
    dc->TextOut(x + 10, y + 40, Formatted("Trace Current: (%.6lG, %.6lG)", tracer.GetTraceX(), tracer.GetTraceY()));
    // The delta is the fixed point minus the current one. For example, fixed (5, 3) and current
    // (2, 1) give (3, 2).
    dc->TextOut(x + 10, y + 55,
                Formatted("Trace Delta: (%.6lG, %.6lG)", tracer.GetFixedX() - tracer.GetTraceX(),
                          tracer.GetFixedY() - tracer.GetTraceY()));
}

BOOL CGD_InfoWindow::Draw(CDC* dc)
{
    // Removes any clip region left by earlier drawing, so the whole window rectangle can be
    // painted.
    dc->SelectClipRgn(nullptr);
    // This must run before the marker section, which reads m_markersPresent and the rectangle it
    // sets.
    UpdateSize();
    CVELL2dGraphControlCtrl* control = GetControl();
    const CDS_MarkerMgr* markers = control ? control->GetMarkerMgr() : nullptr;
    const CDS_Marker* marker[3] = {markers ? markers->GetMarker(0) : nullptr, markers ? markers->GetMarker(1) : nullptr,
                                   markers ? markers->GetMarker(2) : nullptr};
    const CDS_Region* region = control ? control->GetRegionMgr()->GetRegionAt(0) : nullptr;

    const CRect rect = GetWindowRect();
    CFont* previousFont = dc->SelectObject(GetCaptionFont());
    dc->SetTextColor(kBlack);
    dc->FillSolidRect(&rect, kWhite);
    DrawCaption(dc, GetCaption(), FALSE);
    const int left = rect.left + 2;
    // The first line starts 27 pixels below the top, clear of the 15-pixel caption.
    int y = rect.top + 27;

    if (m_showPosition) {
        // UpdateReadouts later repaints the position line at this recorded origin.
        m_positionOrigin = CPoint(left, y);
        DrawPositionLine(dc, left, y);
        y += 25;
    }
    if (m_showMarkers) {
        if (m_markersPresent) {
            dc->TextOut(left, y, CString("Markers:"));
            y += kLine;
        }
        // Absent markers are skipped without leaving a gap, so the lines present close up.
        static constexpr const char* kLines[3] = {"A: (%.6lG, %.6lG)", "B: (%.6lG, %.6lG)", "C: (%.6lG, %.6lG)"};
        for (int i = 0; i < 3; ++i) {
            if (!marker[i])
                continue;
            dc->TextOut(left + 10, y, Formatted(kLines[i], marker[i]->GetX(), marker[i]->GetY()));
            y += kLine;
        }
        y += 5;
        struct Difference {
            int from;
            int to;
            const char* format;
        };
        // Each line shows the `to` marker minus the `from` marker. For example, with A at (1, 2)
        // and B at (4, 6), the "A-B" line reads (3, 4). A difference is drawn only when both of
        // its markers exist.
        static constexpr Difference kDifferences[3] = {
            {0, 1, "A-B: (%.6lG, %.6lG)"}, {1, 2, "B-C: (%.6lG, %.6lG)"}, {0, 2, "A-C: (%.6lG, %.6lG)"}};
        for (const Difference& d : kDifferences) {
            const CDS_Marker* from = marker[d.from];
            const CDS_Marker* to = marker[d.to];
            if (!from || !to)
                continue;
            dc->TextOut(left + 10, y, Formatted(d.format, to->GetX() - from->GetX(), to->GetY() - from->GetY()));
            y += kLine;
        }
    }
    if (m_showRegion && region) {
        y += 10;
        dc->TextOut(left + 2, y, CString("Region:"));
        y += kLine;
        CString first;
        CString second;
        switch (region->GetType()) {
        case CDS_Region::kRectangle:
            first = "Rectangular Selection: (X1,Y1)->(X2-Y2)";
            second = Formatted("(%.6lG,%.6lG)->(%.6lG,%.6lG)", region->GetX(), region->GetY(), region->GetX2(),
                               region->GetY2());
            break;
        case CDS_Region::kXBand:
            first = "Horizontal Selection: (X1->X2)";
            second = Formatted("(%.6lG -> %.6lG)", region->GetX(), region->GetX2());
            break;
        case CDS_Region::kYBand:
            first = "Vertical Selection: (Y1->Y2)";
            second = Formatted("(%.6lG -> %.6lG)", region->GetY(), region->GetY2());
            break;
        default: break;
        }
        // A region of another type gets the "Region:" heading and no value lines.
        if (!first.IsEmpty()) {
            dc->TextOut(left + 10, y, first);
            y += kLine;
            dc->TextOut(left + 10, y, second);
            y += kLine;
        }
    }
    if (TracerShown()) {
        m_tracerOrigin = CPoint(left, y);
        DrawTracerLines(dc, left, y);
        // The step of 10 + 15 + 15 = 40 matches the tracer's heading offset and its value line.
        y += 10 + kLine + kLine;
    }
    if (DiffTracerShown()) {
        m_diffTracerOrigin = CPoint(left, y);
        DrawDiffTracerLines(dc, left, y);
    }
    // The frame is drawn last so that no section's text can cover the border.
    CBrush black;
    black.CreateSolidBrush(kBlack);
    dc->FrameRect(&rect, &black);
    dc->SelectObject(previousFont);
    return TRUE;
}

// Opaque mode on a white background makes each new line paint over the text drawn before it. The
// position line is also cleared across the window width minus 5 before it is redrawn.
void CGD_InfoWindow::UpdateReadouts(CDC* dc)
{
    CFont* previousFont = dc->SelectObject(GetCaptionFont());
    dc->SetTextColor(kBlack);
    dc->SetBkColor(kWhite);
    dc->SetBkMode(OPAQUE);
    if (m_showPosition) {
        dc->FillSolidRect(m_positionOrigin.x, m_positionOrigin.y, GetWindowRect().Width() - 5, kLine, kWhite);
        DrawPositionLine(dc, m_positionOrigin.x, m_positionOrigin.y);
    }
    if (TracerShown())
        DrawTracerLines(dc, m_tracerOrigin.x, m_tracerOrigin.y);
    if (DiffTracerShown())
        DrawDiffTracerLines(dc, m_diffTracerOrigin.x, m_diffTracerOrigin.y);
    dc->SelectObject(previousFont);
}

void CGD_InfoWindow::ShowProperties()
{
    CVELL2dGraphControlCtrl* control = GetControl();
    // Without a control no dialog is shown and the switches stay as they are.
    if (!control)
        return;
    CUID_InfoWindowPropDialog dialog;
    dialog.m_bCurrentPosition = m_showPosition;
    dialog.m_bMarkerData = m_showMarkers;
    dialog.m_bRegionInfo = m_showRegion;
    dialog.m_bTracerInfo = m_showTracer;
    dialog.m_bDiffTracerInfo = m_showDiffTracer;
    // The switches change only on IDOK. A cancelled dialog leaves all five as they were.
    if (control->GetDialogs()->DoInfoWindowProperties(control, dialog) != IDOK)
        return;
    m_showPosition = dialog.m_bCurrentPosition;
    m_showMarkers = dialog.m_bMarkerData;
    m_showRegion = dialog.m_bRegionInfo;
    m_showTracer = dialog.m_bTracerInfo;
    m_showDiffTracer = dialog.m_bDiffTracerInfo;
}

BOOL CGD_InfoWindow::OnEndDrag(int startX, int startY, int endX, int endY)
{
    // The drag's delta is passed on. For example, a drag from (100, 40) to (130, 50) gives (30,
    // 10).
    return ResizeOrMove(endX - startX, endY - startY);
}

} // namespace graph2d

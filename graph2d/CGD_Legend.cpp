/*
 * Draws the legend box: white fill, 3D border, caption, then one entry per curve in 30-pixel
 * steps. All drawing is clipped to the window, and the device context's previous state is restored
 * at the end. In group mode only the first curve of each group is listed, while curves with group
 * -1 are each listed. The listing stops with FALSE as soon as the next text line would pass 25
 * pixels above the bottom edge.
 */
#include "graph2d/CGD_Legend.h"

#include "graph2d/CCustomGraphView.h"
#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"

#include <set>

namespace graph2d {

namespace {

constexpr int kEntryStep = 30;
constexpr int kBottomMargin = 25;

} // namespace

CGD_Legend::CGD_Legend()
{
    SetCaption("Legend");
    SetResizable(TRUE);
    SetDocked(TRUE);
}

BOOL CGD_Legend::Draw(CDC* dc)
{
    const CRect rect = GetWindowRect();
    // SaveDC and RestoreDC undo the clip added here, so entries that overflow are cut at the
    // window edge and the view's clipping is left as it was.
    const int saved = dc->SaveDC();
    dc->IntersectClipRect(&rect);
    dc->FillSolidRect(&rect, RGB(255, 255, 255));
    dc->Draw3dRect(&rect, RGB(200, 200, 200), RGB(0, 0, 0));
    dc->SetBkColor(RGB(255, 255, 255));
    dc->SetBkMode(TRANSPARENT);
    CFont* previousFont = dc->SelectObject(GetCaptionFont());
    DrawCaption(dc, GetCaption(), FALSE);
    const BOOL complete = DrawEntries(dc);
    dc->SelectObject(previousFont);
    dc->RestoreDC(saved);
    return complete;
}

BOOL CGD_Legend::DrawEntries(CDC* dc)
{
    const CRect rect = GetWindowRect();
    CVELL2dGraphControlCtrl* control = GetControl();
    const CDS_CurveMgr* curves = control ? control->GetCurveMgr() : nullptr;
    if (!curves || curves->GetCount() == 0) {
        dc->TextOut(rect.left + 40, (rect.top + rect.bottom) / 2 - 30, CString("No Curves present"));
        return FALSE;
    }
    const BOOL groupMode = control->GetPlot()->GetGroupMode();
    const CCustomGraphView* view = GetView();
    const BOOL printing = view && view->GetMappedPenMode();
    CRect swatch(rect.left + 10, rect.top + 25, rect.left + 20, rect.top + 35);
    int textY = rect.top + 23;
    int sampleY = rect.top + 43;
    std::set<int> listedGroups;
    for (int i = 0; i < curves->GetCount(); ++i) {
        const CDS_CurveObject& curve = *curves->GetAt(i);
        const int group = curve.GetGroup();
        // listedGroups holds the groups already shown, so later curves of the same group are
        // skipped.
        if (groupMode && group != -1 && listedGroups.count(group))
            continue;
        dc->FillSolidRect(&swatch, curve.GetColour());
        dc->DrawFocusRect(&swatch);
        dc->TextOut(rect.left + 40, textY, curve.GetTitle());
        swatch.OffsetRect(0, kEntryStep);
        // Samples are drawn only when the view's mapped pen mode is on and the curve returns a
        // pen.
        if (printing) {
            // The sample shows the pen the curve is printed with, so that paper legend and curve agree.
            if (CPen* pen = curve.SelectedPen()) {
                CPen* previous = dc->SelectObject(pen);
                dc->MoveTo(rect.left + 40, sampleY);
                dc->LineTo(rect.left + 140, sampleY);
                dc->SelectObject(previous);
            }
        }
        textY += kEntryStep;
        sampleY += kEntryStep;
        if (groupMode && group != -1)
            listedGroups.insert(group);
        // For example, with top 0 and bottom 200, textY goes 23, 53, …, 173, 203. The sixth entry
        // is drawn and then FALSE is returned, even when it was the last curve.
        if (textY > rect.bottom - kBottomMargin)
            return FALSE;
    }
    return TRUE;
}

BOOL CGD_Legend::OnEndDrag(int startX, int startY, int endX, int endY)
{
    return ResizeOrMove(endX - startX, endY - startY);
}

} // namespace graph2d

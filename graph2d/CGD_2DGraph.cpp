/*
 * Keeps the plot's displays, each with its own x and y axes, laid over one shared plot rectangle,
 * and applies zoom, pan, reset, auto-range, grid and font changes to them. The graph owns its
 * displays and gives each one the owner control, a back pointer to itself and the current plot
 * rectangle, both on insertion and on loading. Calls that reach the control go through a
 * PlotOwnerLink, which exists only after SetOwner. Before that the curve manager is null, and
 * redraw marks, axis titles and scale-reset events are skipped. Display ids come from a counter
 * that grows on each insertion and is reset by RemoveAllDisplays or rebuilt from the loaded ids.
 * Ids therefore stay fixed while list positions shift on removal.
 */
#include "graph2d/CGD_2DGraph.h"

#include "graph2d/CCustomGraphView.h"
#include "graph2d/CDS_CurveMgr.h"
#include "graph2d/CVELL2dGraphControlCtrl.h"
#include "graph2d/PlotOwnerLink.h"

#include "platform/base/CArchive.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace graph2d {

IMPLEMENT_SERIAL(CGD_2DGraph, CObject, 1)

namespace {

// Orders the corners so that a band dragged in any direction works: (50, 80, 10, 20) becomes (10,
// 20, 50, 80).
CRect Normalised(const CRect& rect)
{
    return CRect(std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
                 std::max(rect.top, rect.bottom));
}

// Shifts the axis range so that the value that lay under pixel from now lies under pixel to. On a
// linear axis where pixel 100 reads 10 and pixel 150 reads 15, a drag from 100 to 150 gives a
// shift of -5, and a range of 0 to 100 becomes -5 to 95.
void PanAxis(CGD_Axis& axis, int from, int to)
{
    if (axis.GetScaleType() == CGD_Axis::kScaleLogarithmic) {
        // Moved in pixels, so that each decade keeps its width.
        const int shift = to - from;
        const double minimum = axis.PixelToValue(axis.ValueToPixel(axis.GetMinimum()) - shift);
        const double maximum = axis.PixelToValue(axis.ValueToPixel(axis.GetMaximum()) - shift);
        axis.SetRange(minimum, maximum);
        return;
    }
    const double shift = axis.PixelToValue(from) - axis.PixelToValue(to);
    axis.SetRange(axis.GetMinimum() + shift, axis.GetMaximum() + shift);
}


// The control as the plot's owner, asked at each call: the control makes its view and managers
// after it gives the plot its first display.
class ControlLink : public PlotOwnerLink {
public:
    explicit ControlLink(CVELL2dGraphControlCtrl* control) : m_control(control) {}

    CDS_CurveMgr* GetCurveMgr() const override { return m_control->GetCurveMgr(); }
    void MarkViewForRedraw() override
    {
        if (CCustomGraphView* view = m_control->GetView())
            view->SetRedrawFlag(TRUE);
    }
    void FireScaleReset() override { m_control->FireScaleReset(); }
    CString GetAxisTitle(int axisPosition) const override
    {
        // Maps the axis position to the matching control title; a position outside the four gives
        // an empty string.
        switch (static_cast<CGD_Axis::Position>(axisPosition)) {
        case CGD_Axis::Left: return m_control->GetAxisYLeftTitle();
        case CGD_Axis::Right: return m_control->GetAxisYRightTitle();
        case CGD_Axis::Top: return m_control->GetAxisXTopTitle();
        case CGD_Axis::Bottom: return m_control->GetAxisXBottomTitle();
        }
        return CString();
    }

private:
    CVELL2dGraphControlCtrl* m_control;
};

} // namespace

CGD_2DGraph::CGD_2DGraph() = default;

CGD_2DGraph::~CGD_2DGraph() = default;

// Null leaves the earlier owner and link in place. Displays already inserted keep the owner they
// were given.
BOOL CGD_2DGraph::SetOwner(CVELL2dGraphControlCtrl* owner)
{
    if (!owner)
        return FALSE;
    m_owner = owner;
    m_ownerLink = std::make_unique<ControlLink>(owner);
    m_link = m_ownerLink.get();
    return TRUE;
}

CDS_CurveMgr* CGD_2DGraph::CurveMgr() const
{
    return m_link ? m_link->GetCurveMgr() : nullptr;
}

void CGD_2DGraph::MarkViewForRedraw()
{
    if (m_link)
        m_link->MarkViewForRedraw();
}

CString CGD_2DGraph::GetAxisTitle(int axisPosition) const
{
    return m_link ? m_link->GetAxisTitle(axisPosition) : CString();
}

int CGD_2DGraph::AddNewDisplay()
{
    return InsertDisplay(new CGD_2DGraphDisplay);
}

// Takes ownership of display, which must not be null. The axes are initialised before the plot
// rectangle is applied, and each new display starts inactive. The answer is the new id, not the
// list position.
int CGD_2DGraph::InsertDisplay(CGD_2DGraphDisplay* display)
{
    std::unique_ptr<CGD_2DGraphDisplay> owned(display);
    if (m_owner)
        owned->SetOwner(m_owner);
    owned->SetGraph(this);
    owned->InitAxes();
    owned->SetPlotRect(m_plotRect.left, m_plotRect.top, m_plotRect.right, m_plotRect.bottom);
    owned->SetActive(FALSE);
    owned->SetId(m_nextDisplayId++);
    m_displays.push_back(std::move(owned));
    return m_displays.back()->GetId();
}

// Clears every active flag first, so at most one display is active; index is a list position, not
// an id.
void CGD_2DGraph::SetActiveDisplay(int index)
{
    for (const auto& display : m_displays)
        display->SetActive(FALSE);
    GetDisplayAt(index)->SetActive(TRUE);
    m_activeDisplay = index;
}

CGD_2DGraphDisplay* CGD_2DGraph::FindDisplayById(int id) const
{
    for (const auto& display : m_displays)
        if (display->GetId() == id)
            return display.get();
    return nullptr;
}

// Takes a list position; the displays after it move down one place, while their ids stay as they
// are.
void CGD_2DGraph::RemoveDisplayAt(int index)
{
    m_displays.erase(m_displays.begin() + index);
}

BOOL CGD_2DGraph::RemoveDisplayById(int id)
{
    const auto found = std::find_if(m_displays.begin(), m_displays.end(),
                                    [id](const auto& display) { return display->GetId() == id; });
    if (found == m_displays.end())
        return FALSE;
    m_displays.erase(found);
    return TRUE;
}

// Also restarts ids at 0 and leaves no display active.
void CGD_2DGraph::RemoveAllDisplays()
{
    m_displays.clear();
    m_nextDisplayId = 0;
    m_activeDisplay = -1;
}

// Stored so that displays inserted or loaded later get the same rectangle.
void CGD_2DGraph::SetPlotRect(int left, int top, int right, int bottom)
{
    m_plotRect = CRect(left, top, right, bottom);
    for (const auto& display : m_displays)
        display->SetPlotRect(left, top, right, bottom);
}

// With an axis margin of 30 and a plot rect of (100, 50, 500, 350), the outer rect is (70, 20, 530
// + kExtraMargin, 380 + kExtraMargin); SetOuterRect undoes exactly this.
CRect CGD_2DGraph::GetOuterRect() const
{
    const int margin = CGD_Axis::GetAxisMargin();
    return CRect(m_plotRect.left - margin, m_plotRect.top - margin, m_plotRect.right + margin + kExtraMargin,
                 m_plotRect.bottom + margin + kExtraMargin);
}

void CGD_2DGraph::SetOuterRect(const CRect& outer)
{
    const int margin = CGD_Axis::GetAxisMargin();
    SetPlotRect(outer.left + margin, outer.top + margin, outer.right - margin - kExtraMargin,
                outer.bottom - margin - kExtraMargin);
}

// Displays draw in list order, so later ones paint over earlier ones; the second pass is skipped
// when no display is active.
void CGD_2DGraph::Draw(CDC* dc)
{
    for (const auto& display : m_displays)
        display->Draw(dc);
    // Once more, so that the active display's scales and inner lines lie on top.
    if (m_activeDisplay >= 0 && m_activeDisplay < GetDisplayCount())
        GetActiveDisplay()->Draw(dc);
}

// Converts the pixel rectangle to values through this display's own axes; the y range takes the
// bottom edge as its first value and the top edge as its second. x and y choose which axes may
// change.
void CGD_2DGraph::ZoomDisplay(CGD_2DGraphDisplay& display, const CRect& pixels, BOOL x, BOOL y)
{
    CGD_Axis& xAxis = *display.GetXAxis();
    CGD_Axis& yAxis = *display.GetYAxis();
    const double vx1 = xAxis.PixelToValue(pixels.left);
    const double vx2 = xAxis.PixelToValue(pixels.right);
    const double vy1 = yAxis.PixelToValue(pixels.bottom);
    const double vy2 = yAxis.PixelToValue(pixels.top);
    // An axis whose two edges convert to one value keeps its range: a zoom never empties a range.
    // Nor does it widen past the largest double, where the margin round a range near it would go.
    const auto keeps = [](double a, double b) { return a == b || !std::isfinite(a) || !std::isfinite(b); };
    if (x && !keeps(vx1, vx2))
        xAxis.SetRange(vx1, vx2);
    if (y && !keeps(vy1, vy2))
        yAxis.SetRange(vy1, vy2);
}

// The same pixel rectangle goes to every display, each through its own axes, so displays with
// different scales all zoom to the same area on screen.
void CGD_2DGraph::ZoomToRect(const CRect& pixels)
{
    MarkViewForRedraw();
    const CRect zoom = Normalised(pixels);
    for (const auto& display : m_displays)
        ZoomDisplay(*display, zoom, TRUE, TRUE);
}

// The drag from (x1, y1) to (x2, y2) moves each display's axes independently through PanAxis.
void CGD_2DGraph::Pan(int x1, int y1, int x2, int y2)
{
    MarkViewForRedraw();
    for (const auto& display : m_displays) {
        PanAxis(*display->GetXAxis(), x1, x2);
        PanAxis(*display->GetYAxis(), y1, y2);
    }
}

// Returns each axis to its stored reset range, which AutoRange sets to the bare data extent, then
// tells the control through the link.
void CGD_2DGraph::ResetScale()
{
    MarkViewForRedraw();
    for (const auto& display : m_displays)
        for (CGD_Axis* axis : {display->GetXAxis(), display->GetYAxis()})
            axis->SetRange(axis->GetResetMinimum(), axis->GetResetMaximum());
    if (m_link)
        m_link->FireScaleReset();
}

// Fits the flagged axes to the extent of each display's curves, then widens them by
// kAutoRangeMargin pixels on each side.
void CGD_2DGraph::AutoRange()
{
    for (const auto& display : m_displays) {
        CGD_Axis& xAxis = *display->GetXAxis();
        CGD_Axis& yAxis = *display->GetYAxis();
        if (!xAxis.GetAutoRangeFlag() && !yAxis.GetAutoRangeFlag())
            continue;
        const CDS_CurveMgr* curves = CurveMgr();
        // Unlike a display without its own extent, this case ends the whole pass, so displays
        // later in the list keep their ranges too.
        if (!curves || curves->GetCount() == 0 || !curves->HasVisibleCurve())
            return;
        // A display without a visible curve of its own keeps its ranges.
        CDS_CurveObject::Extent extent;
        if (!curves->GetDisplayExtent(display->GetId(), &extent))
            continue;
        // The reset range keeps the bare extent; only the current range gets the margin below.
        if (xAxis.GetAutoRangeFlag()) {
            xAxis.SetRange(extent.minX, extent.maxX);
            xAxis.SetResetRange(extent.minX, extent.maxX);
        }
        if (yAxis.GetAutoRangeFlag()) {
            yAxis.SetRange(extent.minY, extent.maxY);
            yAxis.SetResetRange(extent.minY, extent.maxY);
        }
        // Zooming to a grown rectangle widens the range. With a plot 400 pixels wide and a margin
        // of 10, the data extent ends up 10 × 400 / 420, about 9.5 pixels, inside each edge. An
        // empty plot rect skips the widening.
        if (!m_plotRect.IsRectEmpty()) {
            CRect grown = m_plotRect;
            grown.InflateRect(kAutoRangeMargin, kAutoRangeMargin);
            // Only the ranged axes: an axis the user fixed would otherwise widen on every pass.
            ZoomDisplay(*display, grown, xAxis.GetAutoRangeFlag(), yAxis.GetAutoRangeFlag());
        }
    }
}

// Does nothing before the owner is set.
void CGD_2DGraph::ReapplyCurveScales()
{
    if (CDS_CurveMgr* curves = CurveMgr())
        curves->ReapplyAxisScales();
}

// With m_activeDisplayGridOnly set, every display other than the active one has all four grid
// flags cleared, whatever the arguments say.
void CGD_2DGraph::SetGridFlags(BOOL xMajor, BOOL xMinor, BOOL yMajor, BOOL yMinor)
{
    for (int i = 0; i < GetDisplayCount(); ++i) {
        const bool gets = !m_activeDisplayGridOnly || i == m_activeDisplay;
        CGD_2DGraphDisplay& display = *GetDisplayAt(i);
        display.GetXAxis()->SetMajorGrid(gets && xMajor);
        display.GetXAxis()->SetMinorGrid(gets && xMinor);
        display.GetYAxis()->SetMajorGrid(gets && yMajor);
        display.GetYAxis()->SetMinorGrid(gets && yMinor);
    }
}

// Changes only the major grid lines and leaves the minor settings as they are; always answers
// TRUE.
BOOL CGD_2DGraph::ShowGrid(BOOL show)
{
    for (const auto& display : m_displays) {
        display->GetXAxis()->SetMajorGrid(show);
        display->GetYAxis()->SetMajorGrid(show);
    }
    return TRUE;
}

// Reports the active display's x major grid as visible, and always writes 0 to a and b. Answering
// FALSE leaves all three untouched.
BOOL CGD_2DGraph::GetGridState(BOOL* visible, int* a, int* b) const
{
    if (m_activeDisplay < 0 || m_activeDisplay >= GetDisplayCount())
        return FALSE;
    *visible = GetActiveDisplay()->GetXAxis()->GetMajorGrid();
    *a = 0;
    *b = 0;
    return TRUE;
}

void CGD_2DGraph::UnlockAll()
{
    for (const auto& display : m_displays)
        display->Unlock();
}

// Calls the given setter on both axes of the active display only; does nothing when no display is
// active.
void CGD_2DGraph::ColourActiveAxes(COLORREF (CGD_Axis::*set)(COLORREF), COLORREF colour)
{
    if (m_activeDisplay < 0 || m_activeDisplay >= GetDisplayCount())
        return;
    (GetActiveDisplay()->GetXAxis()->*set)(colour);
    (GetActiveDisplay()->GetYAxis()->*set)(colour);
}

// The font goes through a static call, so it reaches all axes; the colour goes to the active
// display only.
void CGD_2DGraph::SetScaleFont(const LOGFONT* font, COLORREF colour)
{
    CGD_Axis::SetScaleFont(font);
    ColourActiveAxes(&CGD_Axis::SetNumberColour, colour);
}

void CGD_2DGraph::SetTitleFont(const LOGFONT* font, COLORREF colour)
{
    CGD_Axis::SetTitleFont(font);
    ColourActiveAxes(&CGD_Axis::SetTitleColour, colour);
}

// A null entry or any invalid display fails the whole check; an empty list counts as valid.
BOOL CGD_2DGraph::AreRangesValid()
{
    for (const auto& display : m_displays)
        if (!display || !display->IsValid())
            return FALSE;
    return TRUE;
}

void CGD_2DGraph::ResetRanges()
{
    for (const auto& display : m_displays)
        display->ResetRanges();
}

// Writes the grid flag, the group mode, the active index and the display count as LONGs, then each
// display. The id counter is not written; loading rebuilds it from the display ids.
void CGD_2DGraph::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_gridShown) << static_cast<LONG>(m_groupMode) << static_cast<LONG>(m_activeDisplay)
           << static_cast<LONG>(GetDisplayCount());
        for (const auto& display : m_displays)
            display->Serialize(ar);
        return;
    }
    LONG gridShown = 0;
    LONG groupMode = 0;
    LONG active = 0;
    LONG count = 0;
    ar >> gridShown >> groupMode >> active >> count;
    // A record must hold at least one display and an active index inside them; anything else goes
    // to ThrowCorruptArchive before any display is read.
    if (count < 1)
        ThrowCorruptArchive(ar, CString("plot record without displays"));
    if (active < 0 || active >= count)
        ThrowCorruptArchive(ar, CString("plot record whose active display lies outside its displays"));

    // Read aside, so that a record that fails half way leaves the plot as it was.
    std::vector<std::unique_ptr<CGD_2DGraphDisplay>> loaded;
    int nextId = 0;
    for (LONG i = 0; i < count; ++i) {
        auto display = std::make_unique<CGD_2DGraphDisplay>();
        if (m_owner)
            display->SetOwner(m_owner);
        display->Serialize(ar);
        // Skips an id at the int maximum so that the +1 cannot overflow. Ids 0, 4 and 2 give a
        // next id of 5.
        if (display->GetId() < std::numeric_limits<int>::max())
            nextId = std::max(nextId, display->GetId() + 1);
        loaded.push_back(std::move(display));
    }
    m_gridShown = gridShown != 0;
    m_groupMode = groupMode != 0;
    m_displays = std::move(loaded);
    // Each loaded display gets its back pointer and the current plot rectangle only after the
    // whole record has been read.
    for (const auto& display : m_displays) {
        display->SetGraph(this);
        display->SetPlotRect(m_plotRect.left, m_plotRect.top, m_plotRect.right, m_plotRect.bottom);
    }
    // Ids the record holds stay unique for displays inserted after it.
    m_nextDisplayId = nextId;
    // Clears every loaded display's active flag and sets the stored one.
    SetActiveDisplay(active);
}

} // namespace graph2d

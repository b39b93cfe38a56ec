/*
 * Implements one display: the owner, plot, active flag and plot rectangle it receives are passed
 * on to both its axes, and point conversion works axis by axis. Drawing first copies the X or Y
 * range of any display named by a lock, then recomputes the cross pixels from the stored cross
 * values, so both follow the latest ranges and rectangle. Default set-up and range reset each
 * change the axes' scale type, which, once a plot is set, makes the plot derive the curves' points
 * again and range automatically. Loading refuses axes whose tick counts cannot be walked.
 */
#include "graph2d/CGD_2DGraphDisplay.h"

#include "graph2d/CGD_2DGraph.h"

#include "platform/base/CArchive.h"

#include <algorithm>

namespace graph2d {

IMPLEMENT_SERIAL(CGD_2DGraphDisplay, CObject, 1)

namespace {

constexpr double kDefaultMinimum = -2.0;
constexpr double kDefaultMaximum = 2.0;
constexpr int kDefaultDivisions = 5;

// The scale type becomes linear before the reset range is set, since SetResetMinimum replaces a
// non-positive minimum such as -2 on a logarithmic axis.
void SetUpAxis(CGD_Axis& axis, CGD_Axis::Position position)
{
    axis.SetPosition(position);
    axis.SetRange(kDefaultMinimum, kDefaultMaximum);
    axis.SetScaleType(CGD_Axis::kScaleLinear);
    axis.SetMajorGrid(TRUE);
    axis.SetMinorGrid(TRUE);
    axis.SetMajorCount(kDefaultDivisions);
    axis.SetMinorCount(kDefaultDivisions);
    axis.SetResetRange(kDefaultMinimum, kDefaultMaximum);
}

void ResetAxisRange(CGD_Axis& axis)
{
    axis.SetRange(kDefaultMinimum, kDefaultMaximum);
    axis.SetResetRange(kDefaultMinimum, kDefaultMaximum);
    axis.SetScaleType(CGD_Axis::kScaleLinear);
}

} // namespace

CGD_2DGraphDisplay::CGD_2DGraphDisplay() = default;

CGD_2DGraphDisplay::~CGD_2DGraphDisplay() = default;

BOOL CGD_2DGraphDisplay::SetOwner(CVELL2dGraphControlCtrl* owner)
{
    if (!owner)
        return FALSE;
    m_owner = owner;
    m_xAxis.SetOwner(owner);
    m_yAxis.SetOwner(owner);
    return TRUE;
}

void CGD_2DGraphDisplay::SetGraph(CGD_2DGraph* graph)
{
    m_graph = graph;
    m_xAxis.SetGraph(graph);
    m_yAxis.SetGraph(graph);
}

void CGD_2DGraphDisplay::SetActive(BOOL active)
{
    m_active = active;
    m_xAxis.SetActive(active);
    m_yAxis.SetActive(active);
}

void CGD_2DGraphDisplay::SetPlotRect(int left, int top, int right, int bottom)
{
    // Corners may come in any order: (10, 50, 200, 5) is stored as (10, 5, 200, 50).
    m_plotRect = CRect(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
    m_xAxis.SetPlotRect(m_plotRect);
    m_yAxis.SetPlotRect(m_plotRect);
}

BOOL CGD_2DGraphDisplay::PixelToValue(int x, int y, double* vx, double* vy) const
{
    *vx = m_xAxis.PixelToValue(x);
    *vy = m_yAxis.PixelToValue(y);
    return TRUE;
}

BOOL CGD_2DGraphDisplay::ValueToPixel(double vx, double vy, int* x, int* y) const
{
    *x = m_xAxis.ValueToPixel(vx);
    *y = m_yAxis.ValueToPixel(vy);
    return TRUE;
}

// The cross is kept as values, not pixels, so Draw can place both lines again after a range or
// rectangle change.
void CGD_2DGraphDisplay::SetCrossPosition(double x, double y)
{
    m_crossX = x;
    m_yAxis.SetCrossPixel(m_xAxis.ValueToPixel(x));
    m_crossY = y;
    m_xAxis.SetCrossPixel(m_yAxis.ValueToPixel(y));
}

void CGD_2DGraphDisplay::Unlock()
{
    m_xLock = -1;
    m_yLock = -1;
}

BOOL CGD_2DGraphDisplay::InitAxes()
{
    if (m_owner) {
        m_xAxis.SetOwner(m_owner);
        m_yAxis.SetOwner(m_owner);
    }
    SetUpAxis(m_xAxis, CGD_Axis::Bottom);
    SetUpAxis(m_yAxis, CGD_Axis::Left);
    return TRUE;
}

BOOL CGD_2DGraphDisplay::IsValid()
{
    // Both checks run before they are combined, so an axis with equal ends is widened by one
    // either side even when the other axis fails.
    const BOOL xValid = m_xAxis.CheckRange();
    const BOOL yValid = m_yAxis.CheckRange();
    return xValid && yValid;
}

void CGD_2DGraphDisplay::ResetRanges()
{
    ResetAxisRange(m_xAxis);
    ResetAxisRange(m_yAxis);
}

void CGD_2DGraphDisplay::FollowLocks()
{
    if (!m_graph)
        return;
    // A lock naming no display of the plot is skipped, and the axis keeps its own range.
    if (m_xLock >= 0)
        if (const CGD_2DGraphDisplay* leader = m_graph->FindDisplayById(m_xLock))
            m_xAxis.SetRange(leader->GetXAxis()->GetMinimum(), leader->GetXAxis()->GetMaximum());
    if (m_yLock >= 0)
        if (const CGD_2DGraphDisplay* leader = m_graph->FindDisplayById(m_yLock))
            m_yAxis.SetRange(leader->GetYAxis()->GetMinimum(), leader->GetYAxis()->GetMaximum());
}

void CGD_2DGraphDisplay::Draw(CDC* dc)
{
    // Locks are followed before the cross pixels are worked out, so the lines match the leader's
    // range; both steps run for hidden displays too.
    FollowLocks();
    SetCrossPosition(m_crossX, m_crossY);
    if (m_hidden)
        return;
    m_xAxis.DrawScale(dc, 0);
    m_yAxis.DrawScale(dc, 0);
    if (!m_active)
        return;
    m_xAxis.DrawCrossLine(dc, 0);
    m_yAxis.DrawCrossLine(dc, 0);
}

void CGD_2DGraphDisplay::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<LONG>(m_hidden) << static_cast<LONG>(m_active) << m_crossX << m_crossY
           << static_cast<LONG>(m_id) << static_cast<LONG>(m_xLock) << static_cast<LONG>(m_yLock);
        m_xAxis.Serialize(ar);
        m_yAxis.Serialize(ar);
        return;
    }
    LONG hidden = 0;
    LONG active = 0;
    LONG id = 0;
    LONG xLock = 0;
    LONG yLock = 0;
    // The active flag is read to keep the record's field order and is otherwise dropped.
    ar >> hidden >> active >> m_crossX >> m_crossY >> id >> xLock >> yLock;
    m_hidden = hidden != 0;
    m_id = id;
    m_xLock = xLock;
    m_yLock = yLock;
    m_xAxis.Serialize(ar);
    m_yAxis.Serialize(ar);
    // A walk over ticks with such counts never ends, so they are refused where they come in.
    for (const CGD_Axis* axis : {&m_xAxis, &m_yAxis})
        if (!CGD_Axis::AreCountsAllowed(axis->GetMajorCount(), axis->GetMinorCount()))
            ThrowCorruptArchive(ar, CString("display axis with a negative major count or no minor tick"));
    // Which display is active is the plot's to say.
    SetActive(FALSE);
}

} // namespace graph2d

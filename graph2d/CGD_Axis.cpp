#include "graph2d/CGD_Axis.h"

#include "graph2d/AxisScale.h"
#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CGD_Label.h"
#include "graph2d/CGD_PenManager.h"
#include "graph2d/KeptLink.h"

#include "platform/base/CArchive.h"
#include "platform/base/UsedCount.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace graph2d {

IMPLEMENT_SERIAL(CGD_Axis, CObject, 1)

namespace {

constexpr int kMajorTick = 4;
constexpr int kMinorTick = 2;
// Gap between the axis line and its numbers, and between numbers and title.
constexpr int kNumberGap = 6;
constexpr int kTitleGap = 8;

double Log10(double value)
{
    return value > 0.0 ? std::log10(value) : -std::numeric_limits<double>::infinity();
}

// Device pixels come from doubles that a deep zoom or an extreme value can carry anywhere; beyond
// the limit they only need to lie well outside any plot. No pixel at all (a value that is not a
// number) counts as lying before the start.
int ClampedPixel(double pixel)
{
    if (std::isnan(pixel))
        return static_cast<int>(-CGD_Axis::kPixelLimit);
    return static_cast<int>(std::clamp(pixel, -CGD_Axis::kPixelLimit, CGD_Axis::kPixelLimit));
}

// Ends of opposite signs, each finite, can lie further apart than a double holds; such a range is
// measured at half size, where every offset and span fits.
bool SpanOverflows(double minimum, double maximum)
{
    return std::isfinite(minimum) && std::isfinite(maximum) && !std::isfinite(maximum - minimum);
}

// The range's span over `parts`, halved and doubled back where the span itself would overflow:
// infinite only when the part itself lies beyond the largest double.
double PartOfSpan(double minimum, double maximum, double parts)
{
    if (SpanOverflows(minimum, maximum))
        return 2.0 * ((maximum / 2 - minimum / 2) / parts);
    return (maximum - minimum) / parts;
}

// A label's character height: the negated LOGFONT height of its main font.
int CharHeightOf(CGD_Label* label)
{
    LOGFONT font{};
    label->GetFont(&font);
    return -font.lfHeight;
}

} // namespace

CGD_Axis::CGD_Axis() = default;

CGD_Axis::CGD_Axis(Position position) : m_position(position) {}

CGD_Axis::~CGD_Axis() = default;

void CGD_Axis::Serialize(CArchive& ar)
{
    CDS_GraphObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_autoRange << m_crossPointVisible << m_majorGrid << m_minorGrid << m_autoTicks << m_visible;
        ar << m_maximum << m_minimum << m_resetMaximum << m_resetMinimum;
        ar << static_cast<DWORD>(m_axisColour) << static_cast<LONG>(m_scaleType) << static_cast<LONG>(m_majorCount)
           << static_cast<LONG>(m_minorCount) << static_cast<LONG>(m_position) << static_cast<LONG>(m_scaleFormat);
        ar << m_prefix << m_suffix;
        return;
    }
    LONG scaleType = 0;
    LONG majorCount = 0;
    LONG minorCount = 0;
    LONG position = 0;
    LONG scaleFormat = 0;
    DWORD axisColour = 0;
    ar >> m_autoRange >> m_crossPointVisible >> m_majorGrid >> m_minorGrid >> m_autoTicks >> m_visible;
    ar >> m_maximum >> m_minimum >> m_resetMaximum >> m_resetMinimum;
    ar >> axisColour >> scaleType >> majorCount >> minorCount >> position >> scaleFormat;
    ar >> m_prefix >> m_suffix;
    m_axisColour = axisColour;
    m_scaleType = scaleType;
    m_majorCount = majorCount;
    m_minorCount = minorCount;
    m_position = static_cast<Position>(position);
    m_scaleFormat = scaleFormat;
}

BOOL CGD_Axis::Draw(CDC* /*dc*/)
{
    return FALSE;
}

BOOL CGD_Axis::SetOwner(CVELL2dGraphControlCtrl* owner)
{
    return KeepLink(m_owner, owner);
}

COLORREF CGD_Axis::SetTitleColour(COLORREF colour)
{
    return std::exchange(m_titleColour, colour);
}

COLORREF CGD_Axis::SetNumberColour(COLORREF colour)
{
    return std::exchange(m_numberColour, colour);
}

BOOL CGD_Axis::AreCountsAllowed(int majorCount, int minorCount)
{
    return majorCount >= 0 && minorCount >= 1;
}

void CGD_Axis::SetResetRange(double minimum, double maximum)
{
    SetResetMinimum(minimum);
    m_resetMaximum = maximum;
}

void CGD_Axis::SetResetMinimum(double minimum)
{
    m_resetMinimum = m_scaleType == kScaleLogarithmic && !(minimum > 0.0) ? kLogResetMinimum : minimum;
}

void CGD_Axis::SetScaleType(int type)
{
    m_scaleType = type;
    if (!m_graph)
        return;
    // The curves' shown points follow the new scale before the range is taken from them.
    m_graph->ReapplyCurveScales();
    m_graph->AutoRange();
}

int CGD_Axis::ValueToPixel(double value) const
{
    // Offset and span along the axis, in the scale's own measure.
    double offset = 0.0;
    double span = 0.0;
    bool halved = false;
    switch (m_scaleType) {
    case kScaleLinear:
    case kScaleDecibel:
        halved = SpanOverflows(m_minimum, m_maximum);
        offset = halved ? value / 2 - m_minimum / 2 : value - m_minimum;
        span = halved ? m_maximum / 2 - m_minimum / 2 : m_maximum - m_minimum;
        break;
    case kScaleLogarithmic:
        offset = Log10(value) - Log10(m_minimum);
        span = Log10(m_maximum) - Log10(m_minimum);
        break;
    default:
        return 0;
    }
    // Pixels · offset first, then / span: a decade boundary lands on its pixel, not one before it.
    // Offsets near the largest double would overflow that product; they are divided first.
    const auto along = [&](int pixels) {
        const double product = pixels * offset;
        const bool divideFirst = halved || (!std::isfinite(product) && std::isfinite(offset));
        return std::trunc(divideFirst ? pixels * (offset / span) : product / span);
    };
    if (IsHorizontal()) {
        if (m_plotRect.left == m_plotRect.right)
            return m_plotRect.left;
        return ClampedPixel(m_plotRect.left + along(m_plotRect.Width()));
    }
    if (m_plotRect.top == m_plotRect.bottom)
        return m_plotRect.top;
    return ClampedPixel(m_plotRect.bottom - along(m_plotRect.Height()));
}

double CGD_Axis::PixelToValue(int pixel) const
{
    const double along = IsHorizontal() ? static_cast<double>(pixel - m_plotRect.left) / m_plotRect.Width()
                                        : static_cast<double>(m_plotRect.bottom - pixel) / m_plotRect.Height();
    switch (m_scaleType) {
    case kScaleLinear:
    case kScaleDecibel:
        if (m_maximum == m_minimum)
            return m_maximum;
        // Weighted ends never overflow inside the range, where the span would.
        if (SpanOverflows(m_minimum, m_maximum))
            return (1.0 - along) * m_minimum + along * m_maximum;
        return m_minimum + along * (m_maximum - m_minimum);
    case kScaleLogarithmic:
        return std::pow(10.0, Log10(m_minimum) + (Log10(m_maximum) - Log10(m_minimum)) * along);
    default:
        return 0.0;
    }
}

CString CGD_Axis::FormatValue(double value) const
{
    CString text;
    text.Format("%s%s%s", m_prefix.GetString(), FormatScaleNumber(value, m_scaleFormat).GetString(),
                m_suffix.GetString());
    return text;
}

BOOL CGD_Axis::CheckRange()
{
    if (m_maximum < m_minimum)
        return FALSE;
    if (m_maximum == m_minimum)
        SetRange(m_minimum - 1.0, m_minimum + 1.0);
    return TRUE;
}

// ---- Drawing -------------------------------------------------------------------------------------

// The decade walk has no start below a positive minimum, needs at least one step per decade, and
// would never pass an infinite maximum.
BOOL CGD_Axis::CanWalkDecades() const
{
    return m_minimum > 0.0 && m_minorCount >= 1 && std::isfinite(m_minimum) && std::isfinite(m_maximum);
}

BOOL CGD_Axis::HasKnownPosition() const
{
    return m_position == Left || m_position == Right || m_position == Top || m_position == Bottom;
}

BOOL CGD_Axis::IsWithinPlot(int pixel) const
{
    if (IsHorizontal())
        return m_plotRect.left <= pixel && pixel <= m_plotRect.right;
    return m_plotRect.top <= pixel && pixel <= m_plotRect.bottom;
}

// ---- What the counts draw ------------------------------------------------------------------------
// The counts stay as set; drawing takes them bounded by the axis's device pixels, so that a count in
// the millions draws what the screen can show of it, no more slowly than that.

double CGD_Axis::PlotLength() const
{
    const double along = IsHorizontal() ? static_cast<double>(m_plotRect.right) - m_plotRect.left
                                        : static_cast<double>(m_plotRect.bottom) - m_plotRect.top;
    return std::fabs(along);
}

int CGD_Axis::UsedMajorCount() const
{
    return vell::BoundCount(m_majorCount, 0, vell::PixelsAlong(PlotLength()));
}

int CGD_Axis::UsedMinorCount(double pixelsPerDivision) const
{
    return vell::BoundCount(m_minorCount, 0, vell::PixelsAlong(pixelsPerDivision));
}

CGD_Axis::Divisions CGD_Axis::UsedDivisions() const
{
    Divisions divisions;
    divisions.count = UsedMajorCount();
    divisions.minor = UsedMinorCount(PlotLength() / divisions.count);
    divisions.step = PartOfSpan(m_minimum, m_maximum, divisions.count);
    return divisions;
}

// The value of minor mark `j` (from 0) of division `i`; mark `minor` is the major mark that ends it.
double CGD_Axis::DivisionMark(const Divisions& divisions, int i, int j) const
{
    const double step = divisions.step;
    if (const double value = m_minimum + (i + 1) * step; std::isfinite(value))
        return j >= divisions.minor ? value : value - step + (j + 1) * step / divisions.minor;
    // A range wider than a double holds: the step, or the steps from the minimum, overflow where the
    // ends weighted by the fraction do not.
    const double along = (i + (j >= divisions.minor ? 1.0 : (j + 1.0) / divisions.minor)) / divisions.count;
    return (1.0 - along) * m_minimum + along * m_maximum;
}

// Ticks per decade: no more than the pixels of a decade, and no more than the axis has where less
// than a decade shows.
int CGD_Axis::UsedDecadeSteps() const
{
    const double decades = std::max(1.0, Log10(m_maximum) - Log10(m_minimum));
    return vell::BoundCount(m_minorCount, 1, vell::PixelsAlong(PlotLength() / decades));
}

CGD_Axis::TickList CGD_Axis::ComputeAutoTicks() const
{
    TickList list;
    // No division at all asks for no particular step: the tick rule takes the range in seven.
    const int divisions = UsedMajorCount();
    list.step = divisions > 0 ? PartOfSpan(m_minimum, m_maximum, divisions) : std::numeric_limits<double>::infinity();
    ComputeTicks(m_minimum, m_maximum, &list.step, list.values);
    return list;
}

const CGD_Axis::AutoMarks& CGD_Axis::CurrentAutoMarks()
{
    AutoMarks& marks = m_autoMarks;
    // Ranges that are not numbers never match, and are worked out again each time.
    if (marks.made && marks.minimum == m_minimum && marks.maximum == m_maximum && marks.majorCount == m_majorCount
        && marks.minorCount == m_minorCount && marks.scaleType == m_scaleType && marks.scaleFormat == m_scaleFormat
        && marks.position == m_position && marks.plotRect == m_plotRect && marks.prefix == m_prefix
        && marks.suffix == m_suffix)
        return marks;
    marks.majors.clear();
    const TickList ticks = ComputeAutoTicks();
    const double step = ticks.step;
    double stepPixels = PlotLength() * step / (m_maximum - m_minimum);
    if (SpanOverflows(m_minimum, m_maximum))
        stepPixels = PlotLength() * ((step / 2) / (m_maximum / 2 - m_minimum / 2));
    else if (!std::isfinite(PlotLength() * step))
        stepPixels = PlotLength() * (step / (m_maximum - m_minimum));
    const int minor = UsedMinorCount(stepPixels);
    for (const double tick : ticks.values) {
        const int pixel = ValueToPixel(tick);
        if (!IsWithinPlot(pixel))
            continue;
        AutoMarks::Major major;
        major.pixel = pixel;
        major.text = FormatValue(tick);
        for (int k = 1; k <= 2 * minor - 1; ++k) {
            const int minorPixel = ValueToPixel(tick - step + k * step / minor);
            if (IsWithinPlot(minorPixel))
                major.minorPixels.push_back(minorPixel);
        }
        marks.majors.push_back(std::move(major));
    }
    marks.minimum = m_minimum;
    marks.maximum = m_maximum;
    marks.majorCount = m_majorCount;
    marks.minorCount = m_minorCount;
    marks.scaleType = m_scaleType;
    marks.scaleFormat = m_scaleFormat;
    marks.position = m_position;
    marks.plotRect = m_plotRect;
    marks.prefix = m_prefix;
    marks.suffix = m_suffix;
    marks.made = true;
    return marks;
}

int CGD_Axis::EdgeOfScale() const
{
    switch (m_position) {
    case Left:
        return m_plotRect.left;
    case Right:
        return m_plotRect.right;
    case Top:
        return m_plotRect.top;
    case Bottom:
        return m_plotRect.bottom;
    }
    return m_plotRect.bottom;
}

void CGD_Axis::SelectColourPen(CDC* dc, COLORREF colour)
{
    // Selected by handle: the pen it replaces is not wanted, and looking up its wrapper costs more
    // than a grid line.
    if (CGD_PenManager* manager = CGD_PenManager::GetPenManager())
        dc->SelectObject(static_cast<HGDIOBJ>(manager->GetPen(PS_SOLID, 1, colour)->GetSafeHandle()));
}

void CGD_Axis::DrawLine(CDC* dc, int x1, int y1, int x2, int y2)
{
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}

// A mark across the line at `edge` (a y for horizontal axes, an x for vertical ones).
void CGD_Axis::DrawTickMark(CDC* dc, int edge, int pixel, int halfLength)
{
    if (IsHorizontal())
        DrawLine(dc, pixel, edge - halfLength, pixel, edge + halfLength);
    else
        DrawLine(dc, edge - halfLength, pixel, edge + halfLength, pixel);
}

void CGD_Axis::DrawGridLine(CDC* dc, int pixel, COLORREF colour)
{
    SelectColourPen(dc, colour);
    const int start = EdgeOfScale() + kMajorTick;
    switch (m_position) {
    case Bottom:
        DrawLine(dc, pixel, start, pixel, m_plotRect.top);
        break;
    case Top:
        DrawLine(dc, pixel, start, pixel, m_plotRect.bottom);
        break;
    case Left:
        DrawLine(dc, start, pixel, m_plotRect.right, pixel);
        break;
    case Right:
        DrawLine(dc, start, pixel, m_plotRect.left, pixel);
        break;
    }
    SelectColourPen(dc, m_axisColour);
}

void CGD_Axis::DrawNumber(CDC* dc, int pixel, const CString& text)
{
    const int edge = EdgeOfScale();
    const int h1 = GetScaleCharHeight();
    CGD_Label* label = GetScaleLabel();
    label->SetOrientation(IsHorizontal() ? CGD_Label::Horizontal : CGD_Label::Turned);
    label->SetText(text);
    switch (m_position) {
    case Bottom:
        label->SetPosition(pixel, edge + kNumberGap);
        break;
    case Top:
        label->SetPosition(pixel, edge - h1 - kNumberGap);
        break;
    case Left:
    case Right: {
        // A number turned on the left faces the scale with its baseline, which lies a face's ascent
        // from the label's top, not the nominal height: placed by the nominal height, a face with a
        // shorter ascent leaves its digits short of the ticks' gap and a taller one runs them onto
        // the ticks. The lowest number would hang past the plot's bottom, into the horizontal scale
        // and its numbers: it is lifted to end there.
        const LabelBlock block = label->MeasureLeadBlock(dc);
        const int lowest = m_plotRect.bottom - (block.width + 1) / 2;
        const int along = m_plotRect.Height() > block.width ? std::min(pixel, lowest) : pixel;
        label->SetPosition(m_position == Left ? edge - block.ascent - kNumberGap : edge + kNumberGap, along);
        break;
    }
    }
    label->SetTextColour(m_numberColour);
    label->Draw(dc);
}

void CGD_Axis::DrawTitle(CDC* dc)
{
    const int edge = EdgeOfScale();
    const int h1 = GetScaleCharHeight();
    const int h2 = GetTitleCharHeight();
    const CPoint centre = m_plotRect.CenterPoint();
    CGD_Label* label = GetTitleLabel();
    label->SetOrientation(IsHorizontal() ? CGD_Label::Horizontal : CGD_Label::Turned);
    switch (m_position) {
    case Bottom:
        label->SetPosition(centre.x, edge + h1 + kTitleGap);
        break;
    case Top:
        label->SetPosition(centre.x, edge - h1 - h2 - kTitleGap);
        break;
    case Left:
        label->SetPosition(edge - h1 - h2 - kTitleGap, centre.y);
        break;
    case Right:
        label->SetPosition(edge + h1 + kTitleGap, centre.y);
        break;
    }
    label->SetText(m_graph ? m_graph->GetAxisTitle(m_position) : CString());
    label->SetTextColour(m_titleColour);
    label->Draw(dc);
}

void CGD_Axis::DrawArrowhead(CDC* dc, int pixel)
{
    const int edge = EdgeOfScale();
    if (IsHorizontal()) {
        DrawLine(dc, pixel - 8, edge - 4, pixel, edge);
        DrawLine(dc, pixel, edge, pixel - 9, edge + 5);
        return;
    }
    DrawLine(dc, edge - 4, pixel + 8, edge, pixel);
    DrawLine(dc, edge, pixel, edge + 5, pixel + 9);
}

void CGD_Axis::DrawScale(CDC* dc, int /*unused*/)
{
    if (!m_visible || !HasKnownPosition())
        return;
    SelectColourPen(dc, m_axisColour);
    const int edge = EdgeOfScale();
    if (IsHorizontal())
        DrawLine(dc, m_plotRect.left, edge, m_plotRect.right, edge);
    else
        DrawLine(dc, edge, m_plotRect.top, edge, m_plotRect.bottom);

    // A negative division count or a logarithmic axis without decades to walk gets its line and
    // title only.
    if (m_majorCount >= 0) {
        if (m_scaleType == kScaleLogarithmic) {
            if (CanWalkDecades())
                DrawDecades(dc);
        } else if (m_autoTicks) {
            DrawAutoTicks(dc);
        } else {
            DrawFixedDivisions(dc);
        }
    }
    DrawTitle(dc);
}

void CGD_Axis::DrawAutoTicks(CDC* dc)
{
    const int edge = EdgeOfScale();
    const BOOL gridLines = m_majorGrid && m_active;
    for (const AutoMarks::Major& major : CurrentAutoMarks().majors) {
        const int pixel = major.pixel;
        DrawNumber(dc, pixel, major.text);
        if (gridLines)
            DrawGridLine(dc, pixel, m_majorGridColour);
        DrawTickMark(dc, edge, pixel, kMajorTick);
        if (m_minorGrid) {
            for (const int minorPixel : major.minorPixels) {
                if (gridLines)
                    DrawGridLine(dc, minorPixel, m_minorGridColour);
                DrawTickMark(dc, edge, minorPixel, kMinorTick);
            }
        }
        // Again, so that the major line lies over the minor lines drawn next to it.
        if (gridLines)
            DrawGridLine(dc, pixel, m_majorGridColour);
    }
}

void CGD_Axis::DrawFixedDivisions(CDC* dc)
{
    const int edge = EdgeOfScale();
    const Divisions divisions = UsedDivisions();
    const int n = divisions.count;
    const int minor = divisions.minor;
    for (int i = 0; i < n; ++i) {
        const double value = DivisionMark(divisions, i, minor);
        const int pixel = ValueToPixel(value);
        const bool last = i == n - 1;
        if (last) {
            DrawArrowhead(dc, pixel);
        } else {
            DrawTickMark(dc, edge, pixel, kMajorTick);
            DrawNumber(dc, pixel, FormatValue(value));
        }
        if (m_minorGrid) {
            for (int j = 0; j < minor; ++j) {
                const int minorPixel = ValueToPixel(DivisionMark(divisions, i, j));
                // The arrowhead takes the place of the last mark.
                if (!(last && j == minor - 1))
                    DrawTickMark(dc, edge, minorPixel, kMinorTick);
                if (j < minor - 1 && m_active)
                    DrawGridLine(dc, minorPixel, m_minorGridColour);
            }
        }
        if (m_majorGrid && !last && m_active)
            DrawGridLine(dc, pixel, m_majorGridColour);
    }
}

// Ticks at 1…k-1 steps of each decade, the first tick of every decade after the first one labelled.
// The label is the value of that tick: with k other than 10 the decade boundary itself is no tick.
void CGD_Axis::WalkDecades(const std::function<void(double value, BOOL labelled)>& visit) const
{
    const int k = UsedDecadeSteps();
    double step = std::pow(10.0, std::trunc(std::log10(m_minimum))) * 10.0 / k;
    double value = step;
    BOOL labelled = FALSE;
    int steps = 0;
    while (value <= m_maximum) {
        if (value > m_minimum)
            visit(value, labelled);
        value += step;
        labelled = FALSE;
        if (++steps >= k - 1) {
            step *= 10.0;
            steps = 0;
            value = step;
            labelled = TRUE;
        }
    }
}

void CGD_Axis::DrawDecades(CDC* dc)
{
    const int edge = EdgeOfScale();
    WalkDecades([&](double value, BOOL labelled) {
        const int pixel = ValueToPixel(value);
        if (labelled)
            DrawNumber(dc, pixel, FormatValue(value));
        if (m_majorGrid && m_active)
            DrawGridLine(dc, pixel, labelled ? m_majorGridColour : m_minorGridColour);
        DrawTickMark(dc, edge, pixel, kMajorTick);
    });
}

void CGD_Axis::DrawCrossLine(CDC* dc, int /*unused*/)
{
    if (!m_visible || !m_crossPointVisible || !m_active || !HasKnownPosition())
        return;
    const int cross = m_crossPixel;
    const bool inside = IsHorizontal() ? m_plotRect.top < cross && cross < m_plotRect.bottom
                                       : m_plotRect.left < cross && cross < m_plotRect.right;
    if (!inside)
        return;
    SelectColourPen(dc, m_axisColour);
    if (IsHorizontal())
        DrawLine(dc, m_plotRect.left, cross, m_plotRect.right, cross);
    else
        DrawLine(dc, cross, m_plotRect.top, cross, m_plotRect.bottom);
    if (m_majorCount >= 0)
        DrawCrossMarks(dc, cross);
}

void CGD_Axis::DrawCrossMarks(CDC* dc, int cross)
{
    if (m_scaleType == kScaleLogarithmic) {
        if (CanWalkDecades())
            WalkDecades([&](double value, BOOL) { DrawTickMark(dc, cross, ValueToPixel(value), kMajorTick); });
        return;
    }
    if (m_autoTicks) {
        for (const AutoMarks::Major& major : CurrentAutoMarks().majors)
            for (const int minorPixel : major.minorPixels)
                DrawTickMark(dc, cross, minorPixel, kMinorTick);
        return;
    }
    const Divisions divisions = UsedDivisions();
    for (int i = 0; i < divisions.count; ++i) {
        DrawTickMark(dc, cross, ValueToPixel(DivisionMark(divisions, i, divisions.minor)), kMajorTick);
        for (int j = 0; j < divisions.minor; ++j)
            DrawTickMark(dc, cross, ValueToPixel(DivisionMark(divisions, i, j)), kMinorTick);
    }
}

// ---- The shared labels ---------------------------------------------------------------------------

// Made on first use and kept for the life of the process: every axis of every control shares them,
// and none may outlive the other objects a late static destructor would still need.
CGD_Label* CGD_Axis::GetScaleLabel()
{
    static CGD_Label* const label = new CGD_Label;
    return label;
}

CGD_Label* CGD_Axis::GetTitleLabel()
{
    static CGD_Label* const label = new CGD_Label;
    return label;
}

void CGD_Axis::SetScaleFont(const LOGFONT* logFont)
{
    GetScaleLabel()->SetFont(logFont);
}

void CGD_Axis::GetScaleFont(LOGFONT* logFont)
{
    GetScaleLabel()->GetFont(logFont);
}

void CGD_Axis::SetTitleFont(const LOGFONT* logFont)
{
    GetTitleLabel()->SetFont(logFont);
}

void CGD_Axis::GetTitleFont(LOGFONT* logFont)
{
    GetTitleLabel()->GetFont(logFont);
}

int CGD_Axis::GetScaleCharHeight()
{
    return CharHeightOf(GetScaleLabel());
}

int CGD_Axis::GetTitleCharHeight()
{
    return CharHeightOf(GetTitleLabel());
}

int CGD_Axis::GetAxisMargin()
{
    return GetScaleCharHeight() + GetTitleCharHeight() + 8;
}

} // namespace graph2d

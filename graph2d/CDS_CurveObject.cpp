#include "graph2d/CDS_CurveObject.h"

#include "graph2d/AxisPixelMapping.h"

#include "graph2d/CGD_2DGraph.h"
#include "graph2d/CGD_PenManager.h"
#include "graph2d/CurveTextFormat.h"
#include "graph2d/CurveViewLink.h"
#include "platform/base/CArchive.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <limits>

namespace graph2d {

// CDS_GraphObject keeps no run-time class record of its own.
IMPLEMENT_DYNCREATE(CDS_CurveObject, CObject)

namespace {

// Fast mode draws about a thousand points of a long curve so that panning stays responsive.
int visitStep(int count, BOOL fast)
{
    if (!fast)
        return 1;
    return std::max(1, count / 1000);
}

// A solid one-pixel line through many points per pixel column draws, in that column, one vertical
// run from the lowest to the highest of them, and the lines into and out of the column start at its
// first point and end at its last. So each run of points sharing a column is reduced to its first,
// lowest, highest and last point (lowest and highest in the order they come), which draws the same
// pixels. The final run keeps its points: a line leaves out its end pixel, and which pixels of the
// final column the whole run covers depends on more than its extremes.
//
// Which of the column's points is lowest and which highest does not matter, nor their order: the
// column's vertical lines cover the rows between them either way, and the line on out of the column
// starts at its last point. So within a run only the extremes are kept, compared by a key that
// orders points as their rows do (larger keys higher up); rowOfKey(k) gives the row of a key.
// Columns are found from the x values where they can be: columnEnd(column) is an x value below
// which every x not below the run's first lies in that column (NaN where there is none), so that
// sorted data needs no column computed for most points. xValue(i), pixelX(i), pixelY(i) and key(i)
// are point i's; plainEnd(next, from, before, guess) is an index from `next` on up to which every
// point's x lies plainly in [from, before), looked for first near the guess; foldKeys(begin, end,
// highest, lowest) widens the extremes by the keys of the points in [begin, end).
template <typename XValue, typename PixelX, typename ColumnEnd, typename PixelY, typename Key, typename RowOfKey,
          typename PlainEnd, typename FoldKeys>
std::vector<POINT> ReduceColumns(int count, int step, XValue xValue, PixelX pixelX, ColumnEnd columnEnd, PixelY pixelY,
                                 Key key, RowOfKey rowOfKey, PlainEnd plainEnd, FoldKeys foldKeys)
{
    std::vector<POINT> reduced;
    reduced.reserve(std::min<size_t>(static_cast<size_t>(count / step) + 1, 8192));
    const auto append = [&reduced](POINT p) {
        if (reduced.empty() || reduced.back().x != p.x || reduced.back().y != p.y)
            reduced.push_back(p);
    };
    // Columns of evenly spaced data hold about as many points as the one before.
    int previousRun = 0;
    for (int start = 0; start < count;) {
        const int column = pixelX(start);
        const double from = xValue(start);
        const double before = columnEnd(column);
        double highestKey = key(start);
        double lowestKey = highestKey;
        int last = start;
        int next = start + step;
        if (step == 1 && !std::isnan(before)) {
            const int end = plainEnd(next, from, before, next + previousRun);
            previousRun = end - next;
            if (end > next) {
                foldKeys(next, end, highestKey, lowestKey);
                last = end - 1;
                next = end;
            }
        }
        // Two points at a time while both lie plainly in the column, with an extreme of each half,
        // so that the two chains of comparisons run side by side; the single steps below finish.
        double highestOther = highestKey;
        double lowestOther = lowestKey;
        for (; next + step < count; next += 2 * step) {
            const double first = xValue(next);
            const double second = xValue(next + step);
            if (!(first >= from && first < before && second >= from && second < before))
                break;
            const double k1 = key(next);
            const double k2 = key(next + step);
            highestKey = std::max(highestKey, k1);
            lowestKey = std::min(lowestKey, k1);
            highestOther = std::max(highestOther, k2);
            lowestOther = std::min(lowestOther, k2);
            last = next + step;
        }
        highestKey = std::max(highestKey, highestOther);
        lowestKey = std::min(lowestKey, lowestOther);
        for (; next < count; next += step) {
            const double value = xValue(next);
            if (!(value >= from && value < before) && pixelX(next) != column)
                break;
            const double k = key(next);
            highestKey = std::max(highestKey, k);
            lowestKey = std::min(lowestKey, k);
            last = next;
        }
        if (next >= count) {
            // The final run: its last point's row is left out unless another line covers it.
            for (int i = start; i < count; i += step)
                append(POINT{column, pixelY(i)});
            break;
        }
        append(POINT{column, pixelY(start)});
        append(POINT{column, rowOfKey(lowestKey)});
        append(POINT{column, rowOfKey(highestKey)});
        append(POINT{column, pixelY(last)});
        start = next;
    }
    return reduced;
}

// An index from `next` on up to which every x lies in [from, before). Ascending x values without
// gaps give the exact end: a few steps from the guess where the data is evenly spaced, else by a
// search that widens from `next`, so a column of a long curve costs a few probes and no pass over
// its x values. Other data is scanned a block at a time, as far as whole blocks lie plainly inside,
// and the caller's single steps finish the column.
int PlainRunEnd(const double* xs, int count, bool ascending, int next, double from, double before, int guess)
{
    if (ascending) {
        if (next >= count || !(xs[next] < before))
            return next;
        // Both sides of the guess are looked at, so that it gives the end only where it is one.
        constexpr int kNearby = 4;
        if (guess > next && guess <= count) {
            int end = guess;
            for (int steps = 0; steps < kNearby && end < count && xs[end] < before; ++steps)
                ++end;
            for (int steps = 0; steps < kNearby && end > next + 1 && !(xs[end - 1] < before); ++steps)
                --end;
            if ((end == count || !(xs[end] < before)) && xs[end - 1] < before)
                return end;
        }
        int inside = next;
        int beyond = count;
        for (int width = 1; inside + width < count; width *= 2) {
            if (!(xs[inside + width] < before)) {
                beyond = inside + width;
                break;
            }
            inside += width;
        }
        return static_cast<int>(std::partition_point(xs + inside + 1, xs + beyond, [before](double x) { return x < before; })
                                - xs);
    }
    constexpr int kBlock = 8;
    constexpr int kBothInside = 3;
    const __m128d lower = _mm_set1_pd(from);
    const __m128d upper = _mm_set1_pd(before);
    for (; next + kBlock <= count; next += kBlock) {
        // All ones unless the run's first x is not a number, which nothing lies plainly beside.
        __m128d inside = _mm_cmpeq_pd(lower, lower);
        for (int k = 0; k < kBlock; k += 2) {
            const __m128d x = _mm_loadu_pd(xs + next + k);
            inside = _mm_and_pd(inside, _mm_and_pd(_mm_cmpge_pd(x, lower), _mm_cmplt_pd(x, upper)));
        }
        if (_mm_movemask_pd(inside) != kBothInside)
            break;
    }
    return next;
}

// Widens highest and lowest by the keys of the points in [begin, end), two to a vector register
// (keyPair(i) holds the keys of points i and i + 1) and with the extremes of each lane kept apart:
// no branch per point and no chain of comparisons through every point.
template <typename Key, typename KeyPair>
void FoldKeyRange(int begin, int end, Key key, KeyPair keyPair, double& highest, double& lowest)
{
    constexpr int kLanes = 4;
    __m128d highs[kLanes];
    __m128d lows[kLanes];
    std::fill(std::begin(highs), std::end(highs), _mm_set1_pd(highest));
    std::fill(std::begin(lows), std::end(lows), _mm_set1_pd(lowest));
    int i = begin;
    for (; i + 2 * kLanes <= end; i += 2 * kLanes) {
        for (int k = 0; k < kLanes; ++k) {
            const __m128d keys = keyPair(i + 2 * k);
            highs[k] = _mm_max_pd(highs[k], keys);
            lows[k] = _mm_min_pd(lows[k], keys);
        }
    }
    for (int k = 0; k < kLanes; ++k) {
        alignas(16) double lanes[2];
        _mm_store_pd(lanes, highs[k]);
        highest = std::max({highest, lanes[0], lanes[1]});
        _mm_store_pd(lanes, lows[k]);
        lowest = std::min({lowest, lanes[0], lanes[1]});
    }
    for (; i < end; ++i) {
        const double k = key(i);
        highest = std::max(highest, k);
        lowest = std::min(lowest, k);
    }
}

bool IsSolidThinPen(CPen& pen)
{
    LOGPEN description{};
    if (!pen.GetLogPen(&description))
        return false;
    return (description.lopnStyle == PS_SOLID || description.lopnStyle == PS_INSIDEFRAME) && description.lopnWidth.x <= 1;
}

} // namespace

CDS_CurveObject::CDS_CurveObject() : m_title("Untitled"), m_signature("Untitled") {}

CDS_CurveObject::CDS_CurveObject(const CString& signature, const double* x, const double* y, int count,
                                 BOOL hidden, int displayId, short lineStyle, COLORREF colour)
    : m_title(signature), m_group(-1), m_hidden(hidden), m_lineStyle(lineStyle), m_colour(colour),
      m_signature(signature), m_displayId(displayId)
{
    if (count > 0) {
        m_sourceX.assign(x, x + count);
        m_sourceY.assign(y, y + count);
    }
    m_x = m_sourceX;
    m_y = m_sourceY;
    ComputeExtent();
}

CDS_CurveObject::~CDS_CurveObject() = default;

CString CDS_CurveObject::GetInfoText() const
{
    CString text;
    text.Format("Curve: %s:", static_cast<const char*>(m_signature));
    return text;
}

void CDS_CurveObject::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_title << m_signature << static_cast<LONG>(m_hidden) << static_cast<DWORD>(m_colour)
           << static_cast<LONG>(m_lineStyle) << static_cast<LONG>(m_thickness) << static_cast<LONG>(m_plotStyle)
           << static_cast<LONG>(m_pointStyle) << static_cast<LONG>(m_xScaleState)
           << static_cast<LONG>(m_yScaleState) << static_cast<LONG>(m_displayId);
    } else {
        LONG hidden = 0, lineStyle = 0, thickness = 0, plotStyle = 0, pointStyle = 0, xState = 0, yState = 0,
             displayId = 0;
        DWORD colour = 0;
        ar >> m_title >> m_signature >> hidden >> colour >> lineStyle >> thickness >> plotStyle >> pointStyle >>
            xState >> yState >> displayId;
        m_hidden = hidden;
        m_colour = colour;
        m_lineStyle = lineStyle;
        m_thickness = thickness;
        m_plotStyle = plotStyle;
        m_pointStyle = pointStyle;
        m_xScaleState = xState;
        m_yScaleState = yState;
        m_displayId = displayId;
    }
    ApplyAxisScales();
}

void CDS_CurveObject::TakeRecordFrom(const CDS_CurveObject& loaded)
{
    m_title = loaded.m_title;
    m_pointStyle = loaded.m_pointStyle;
    m_plotStyle = loaded.m_plotStyle;
    m_hidden = loaded.m_hidden;
    m_lineStyle = loaded.m_lineStyle;
    m_colour = loaded.m_colour;
    m_thickness = loaded.m_thickness;
    m_displayId = loaded.m_displayId;
    m_xScaleState = loaded.m_xScaleState;
    m_yScaleState = loaded.m_yScaleState;
}

void CDS_CurveObject::TakeLookFrom(const CDS_CurveObject& other)
{
    m_title = other.m_title;
    m_signature = other.m_signature;
    m_pointStyle = other.m_pointStyle;
    m_plotStyle = other.m_plotStyle;
    m_dwordTag = other.m_dwordTag;
    m_hidden = other.m_hidden;
    m_lineStyle = other.m_lineStyle;
    m_colour = other.m_colour;
    m_thickness = other.m_thickness;
}

void CDS_CurveObject::SetData(const double* x, const double* y, BOOL hidden, int displayId, short lineStyle,
                              COLORREF colour)
{
    m_hidden = hidden;
    m_displayId = displayId;
    m_colour = colour;
    m_lineStyle = lineStyle;
    m_sourceX.assign(x, x + m_sourceX.size());
    m_sourceY.assign(y, y + m_sourceY.size());
    RefreshDisplayedPoints();
}

void CDS_CurveObject::RefreshDisplayedPoints()
{
    const CGD_2DGraphDisplay* display = FindDisplay();
    DeriveDisplayedPoints(display ? display->GetXAxis()->GetScaleType() : CGD_Axis::kScaleLinear,
                          display ? display->GetYAxis()->GetScaleType() : CGD_Axis::kScaleLinear);
    ComputeExtent();
}

void CDS_CurveObject::GetProperty(BOOL* hidden, short* lineStyle, COLORREF* colour) const
{
    *hidden = m_hidden;
    *lineStyle = static_cast<short>(m_lineStyle);
    *colour = m_colour;
}

void CDS_CurveObject::SetProperty(BOOL hidden, short lineStyle, COLORREF colour)
{
    m_hidden = hidden;
    m_lineStyle = lineStyle;
    m_colour = colour;
}

void CDS_CurveObject::SetAllProperties(BOOL hidden, short lineStyle, COLORREF colour, int pointStyle,
                                       int plotStyle, int thickness)
{
    SetProperty(hidden, lineStyle, colour);
    m_pointStyle = pointStyle;
    m_plotStyle = plotStyle;
    m_thickness = thickness;
}

double CDS_CurveObject::PointX(int i) const
{
    return i >= 0 && i < GetCount() ? m_x[static_cast<size_t>(i)] : 0.0;
}

double CDS_CurveObject::PointY(int i) const
{
    return i >= 0 && i < GetCount() ? m_y[static_cast<size_t>(i)] : 0.0;
}

int CDS_CurveObject::NearestPointIndex(double x) const
{
    int nearest = 0;
    for (int i = 1; i < GetCount(); ++i)
        if (std::fabs(m_x[static_cast<size_t>(i)] - x) < std::fabs(m_x[static_cast<size_t>(nearest)] - x))
            nearest = i;
    return nearest;
}

CGD_2DGraphDisplay* CDS_CurveObject::FindDisplay() const
{
    return m_plot ? m_plot->FindDisplayById(m_displayId) : nullptr;
}

void CDS_CurveObject::ApplyAxisScales()
{
    const CGD_2DGraphDisplay* display = FindDisplay();
    if (!display)
        return;
    const int xType = display->GetXAxis()->GetScaleType();
    const int yType = display->GetYAxis()->GetScaleType();
    if (xType == m_xScaleState && yType == m_yScaleState)
        return;
    DeriveDisplayedPoints(xType, yType);
    ComputeExtent();
    m_plot->AutoRange();
    if (m_view)
        m_view->InvalidateView();
}

void CDS_CurveObject::DeriveDisplayedPoints(int xType, int yType)
{
    m_x.clear();
    m_y.clear();
    const bool dropX = xType == CGD_Axis::kScaleLogarithmic || xType == CGD_Axis::kScaleDecibel;
    const bool dropY = yType == CGD_Axis::kScaleLogarithmic || yType == CGD_Axis::kScaleDecibel;
    for (size_t i = 0; i < m_sourceX.size(); ++i) {
        double x = m_sourceX[i];
        double y = m_sourceY[i];
        if ((dropX && !(x > 0.0)) || (dropY && !(y > 0.0)))
            continue;
        if (xType == CGD_Axis::kScaleDecibel)
            x = 10.0 * std::log10(x);
        if (yType == CGD_Axis::kScaleDecibel)
            y = 10.0 * std::log10(y);
        m_x.push_back(x);
        m_y.push_back(y);
    }
    const auto stateOf = [](int type) {
        switch (type) {
        case CGD_Axis::kScaleLogarithmic:
            return ScaleDroppedNonPositive;
        case CGD_Axis::kScaleDecibel:
            return ScaleDecibel;
        default:
            return ScaleUnchanged;
        }
    };
    m_xScaleState = stateOf(xType);
    m_yScaleState = stateOf(yType);
}

void CDS_CurveObject::ComputeExtent()
{
    m_extent = Extent();
    m_xAscending = std::none_of(m_x.begin(), m_x.end(), [](double x) { return std::isnan(x); })
        && std::is_sorted(m_x.begin(), m_x.end());
    m_yHasGaps = std::any_of(m_y.begin(), m_y.end(), [](double y) { return std::isnan(y); });
    if (m_x.empty())
        return;
    m_extent = {m_x[0], m_y[0], m_x[0], m_y[0]};
    for (size_t i = 1; i < m_x.size(); ++i) {
        if (m_x[i] > m_extent.maxX)
            m_extent.maxX = m_x[i];
        if (m_y[i] > m_extent.maxY)
            m_extent.maxY = m_y[i];
        if (m_x[i] < m_extent.minX)
            m_extent.minX = m_x[i];
        if (m_y[i] < m_extent.minY)
            m_extent.minY = m_y[i];
    }
}

BOOL CDS_CurveObject::HitTest(int x, int y)
{
    const CGD_2DGraphDisplay* display = FindDisplay();
    if (!display)
        return FALSE;
    const CRect box(x - 2, y - 2, x + 2, y + 2);
    for (int i = 0; i < GetCount(); ++i) {
        POINT pixel{};
        display->ValueToPixel(m_x[static_cast<size_t>(i)], m_y[static_cast<size_t>(i)], &pixel.x, &pixel.y);
        if (box.PtInRect(pixel))
            return TRUE;
    }
    return FALSE;
}

CPen* CDS_CurveObject::SelectedPen() const
{
    if (m_view && m_view->GetMappedPenMode())
        return CGD_PenManager::GetStockPen(m_colourIndex);
    CGD_PenManager* manager = CGD_PenManager::GetPenManager();
    return manager ? manager->GetPen(m_lineStyle, m_thickness, m_colour) : nullptr;
}

BOOL CDS_CurveObject::Draw(CDC* dc, BOOL fast)
{
    const CGD_2DGraphDisplay* display = FindDisplay();
    CPen* pen = SelectedPen();
    if (m_hidden || !display || !pen)
        return TRUE;
    const int step = visitStep(GetCount(), fast);
    const size_t expected = static_cast<size_t>(GetCount() / step + 1);
    // A plain solid line is one polyline through the points that change its pixels.
    const bool polyline = m_plotStyle == PlotLine && m_pointStyle == MarkerNone && IsSolidThinPen(*pen);
    const AxisPixelMapping toX(*display->GetXAxis());
    const AxisPixelMapping toY(*display->GetYAxis());
    const auto pixelAt = [&](int i) {
        return POINT{toX(m_x[static_cast<size_t>(i)]), toY(m_y[static_cast<size_t>(i)])};
    };
    std::vector<POINT> points;
    if (polyline) {
        const double* const xs = m_x.data();
        const int count = GetCount();
        const bool ascending = m_xAscending;
        const auto xValue = [=](int i) { return xs[i]; };
        const auto pixelX = [&](int i) { return toX(m_x[static_cast<size_t>(i)]); };
        const auto columnEnd = [&](int column) { return toX.ColumnEnd(column); };
        const auto pixelY = [&](int i) { return toY(m_y[static_cast<size_t>(i)]); };
        const auto plainEnd = [=](int next, double from, double before, int guess) {
            return PlainRunEnd(xs, count, ascending, next, from, before, guess);
        };
        const int direction = display->GetYAxis()->IsHorizontal() ? 0 : toY.Direction();
        if (direction == 0) {
            // Rows not plainly ordered by value: the key is the row itself, upwards.
            const auto key = [&](int i) { return -double(pixelY(i)); };
            points = ReduceColumns(
                count, step, xValue, pixelX, columnEnd, pixelY, key, [](double k) { return static_cast<int>(-k); },
                plainEnd, [&](int begin, int end, double& highest, double& lowest) {
                    FoldKeyRange(begin, end, key, [&](int i) { return _mm_set_pd(key(i + 1), key(i)); }, highest,
                                 lowest);
                });
        } else {
            // The key is the value, turned as the axis runs. A value that is not a number has its
            // row above every other on a linear axis and with the non-positive ones on a
            // logarithmic axis (AxisPixelMapping), as the key of an endless value there has.
            const double turn = direction;
            const double notANumber = toY.IsLogarithmic() ? -turn * std::numeric_limits<double>::infinity()
                                                          : std::numeric_limits<double>::infinity();
            const double* const ys = m_y.data();
            const __m128d turns = _mm_set1_pd(turn);
            const __m128d notANumbers = _mm_set1_pd(notANumber);
            const auto key = [=](int i) {
                const double value = ys[i];
                return std::isnan(value) ? notANumber : turn * value;
            };
            const bool gaps = m_yHasGaps;
            points = ReduceColumns(
                count, step, xValue, pixelX, columnEnd, pixelY, key, [&](double k) { return toY(turn * k); }, plainEnd,
                [=](int begin, int end, double& highest, double& lowest) {
                    if (!gaps) {
                        FoldKeyRange(begin, end, key, [=](int i) { return _mm_mul_pd(turns, _mm_loadu_pd(ys + i)); },
                                     highest, lowest);
                        return;
                    }
                    FoldKeyRange(
                        begin, end, key,
                        [=](int i) {
                            const __m128d values = _mm_loadu_pd(ys + i);
                            const __m128d missing = _mm_cmpunord_pd(values, values);
                            return _mm_or_pd(_mm_and_pd(missing, notANumbers),
                                             _mm_andnot_pd(missing, _mm_mul_pd(turns, values)));
                        },
                        highest, lowest);
                });
        }
    } else {
        points.reserve(expected);
        for (int i = 0; i < GetCount(); i += step)
            points.push_back(pixelAt(i));
    }
    if (points.empty())
        return TRUE;
    CPen* previousPen = dc->SelectObject(pen);
    // Squares are filled with the curve colour; the brush lives for this drawing only.
    CBrush squareBrush;
    CBrush* previousBrush = nullptr;
    if (m_pointStyle == MarkerSquare) {
        squareBrush.CreateSolidBrush(m_colour);
        previousBrush = dc->SelectObject(&squareBrush);
    }
    DrawPlotStyle(dc, points, polyline);
    if (previousBrush)
        dc->SelectObject(previousBrush);
    dc->SelectObject(previousPen);
    return TRUE;
}

void CDS_CurveObject::DrawMarker(CDC* dc, int x, int y) const
{
    switch (m_pointStyle) {
    case MarkerNone:
        return;
    case MarkerSquare:
        dc->Rectangle(x - 4, y - 4, x + 4, y + 4);
        return;
    case MarkerDiamond:
        dc->MoveTo(x, y + 9);
        dc->LineTo(x + 6, y);
        dc->LineTo(x, y - 9);
        dc->LineTo(x - 6, y);
        dc->LineTo(x, y + 9);
        break;
    case MarkerCross:
    case MarkerStar:
        dc->MoveTo(x - 6, y);
        dc->LineTo(x + 6, y);
        dc->MoveTo(x, y + 6);
        dc->LineTo(x, y - 6);
        if (m_pointStyle == MarkerCross)
            break;
        [[fallthrough]];
    case MarkerX:
        dc->MoveTo(x - 6, y - 6);
        dc->LineTo(x + 6, y + 6);
        dc->MoveTo(x - 6, y + 6);
        dc->LineTo(x + 6, y - 6);
        break;
    case MarkerTriangle:
        dc->MoveTo(x, y - 6);
        dc->LineTo(x - 6, y + 6);
        dc->LineTo(x + 6, y + 6);
        dc->LineTo(x, y - 6);
        break;
    case MarkerCircle:
    default:
        dc->Ellipse(x - 3, y - 3, x + 3, y + 3);
        break;
    }
    dc->MoveTo(x, y);
}

void CDS_CurveObject::DrawPlotStyle(CDC* dc, const std::vector<POINT>& points, bool polyline) const
{
    CRect edge = m_plot->GetPlotRect();
    edge.left -= 10;
    edge.top -= 10;
    edge.right += 10;
    edge.bottom += 20;
    const size_t last = points.size() - 1;
    const auto horizontal = [dc](int x1, int x2, int y) {
        dc->MoveTo(x1, y);
        dc->LineTo(x2, y);
    };
    switch (m_plotStyle) {
    case PlotPoint:
        for (const POINT& p : points) {
            dc->Ellipse(p.x - 1, p.y - 1, p.x + 1, p.y + 1);
            DrawMarker(dc, p.x, p.y);
        }
        return;
    case PlotSegmentLeft:
        for (size_t i = 0; i <= last; ++i) {
            const POINT& p = points[i];
            DrawMarker(dc, p.x, p.y);
            horizontal(i == 0 ? edge.left : points[i - 1].x, p.x, p.y);
        }
        return;
    case PlotSegmentRight:
        for (size_t i = 0; i <= last; ++i) {
            const POINT& p = points[i];
            DrawMarker(dc, p.x, p.y);
            if (i == last)
                horizontal(edge.right, p.x, p.y);
            else
                horizontal(p.x, points[i + 1].x, p.y);
        }
        return;
    case PlotSegmentCenter:
        for (size_t i = 0; i <= last; ++i) {
            const POINT& p = points[i];
            DrawMarker(dc, p.x, p.y);
            const int from = i == 0 ? edge.left : (points[i - 1].x + p.x) / 2;
            const int to = i == last ? edge.right : (p.x + points[i + 1].x) / 2;
            horizontal(from, to, p.y);
        }
        return;
    case PlotStepLeft:
        for (size_t i = 0; i <= last; ++i) {
            const POINT& p = points[i];
            DrawMarker(dc, p.x, p.y);
            if (i == 0) {
                horizontal(edge.left, p.x, p.y);
                continue;
            }
            horizontal(p.x, points[i - 1].x, p.y);
            dc->LineTo(points[i - 1]);
        }
        return;
    case PlotStepRight:
        for (size_t i = 0; i <= last; ++i) {
            const POINT& p = points[i];
            DrawMarker(dc, p.x, p.y);
            if (i == last) {
                horizontal(edge.right, p.x, p.y);
                continue;
            }
            horizontal(p.x, points[i + 1].x, p.y);
            dc->LineTo(points[i + 1]);
        }
        return;
    case PlotDropLine:
        for (const POINT& p : points) {
            dc->MoveTo(p);
            dc->LineTo(p.x, edge.bottom);
            DrawMarker(dc, p.x, p.y);
        }
        return;
    case PlotLine:
    default:
        if (polyline) {
            if (points.size() > 1)
                dc->Polyline(points.data(), static_cast<int>(points.size()));
            dc->MoveTo(points.back());
            return;
        }
        dc->MoveTo(points[0]);
        DrawMarker(dc, points[0].x, points[0].y);
        for (size_t i = 1; i <= last; ++i) {
            dc->LineTo(points[i]);
            DrawMarker(dc, points[i].x, points[i].y);
        }
        return;
    }
}

BOOL CDS_CurveObject::ExportToFile(const CString& fileName, int format, CString* why) const
{
    return graph2d::WriteCurveTextFile(
        fileName, [&](std::FILE* stream) { return ExportToStream(stream, format) != FALSE; }, why);
}

BOOL CDS_CurveObject::ExportToStream(std::FILE* stream, int format) const
{
    if (!stream)
        return FALSE;
    return graph2d::WriteCurvePoints(stream, *this, format);
}

} // namespace graph2d

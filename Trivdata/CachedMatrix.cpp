#include "Trivdata/CachedMatrix.h"

#include "platform/com/HResult.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Holds the array's data for one search without touching the grid's own lock.
class ScopedAccess {
public:
    explicit ScopedAccess(SAFEARRAY* array) : m_array(array)
    {
        m_result = array ? SafeArrayAccessData(array, &m_data) : E_UNEXPECTED;
    }
    ~ScopedAccess()
    {
        if (SUCCEEDED(m_result))
            SafeArrayUnaccessData(m_array);
    }
    ScopedAccess(const ScopedAccess&) = delete;
    ScopedAccess& operator=(const ScopedAccess&) = delete;

    HRESULT Result() const { return m_result; }
    const double* Values() const { return static_cast<const double*>(m_data); }

private:
    SAFEARRAY* m_array;
    void* m_data = nullptr;
    HRESULT m_result;
};

// An edge between values a and b is crossed by the level when one end lies below it and the other
// at or above it; a NaN end is neither, so such an edge is never crossed. Branch-free: along a
// row the outcome changes too often to predict.
inline std::uint8_t Crosses(double a, double b, double level)
{
    return static_cast<std::uint8_t>(((a < level) & (b >= level)) | ((a >= level) & (b < level)));
}

// Whether any of the `count` edges between two runs of values is crossed, by the rule of Crosses,
// two edges per instruction: most runs a search looks at are not crossed at all, and the compiler
// leaves the scalar loop scalar.
template <std::size_t count>
bool AnyCrossed(const double* a, const double* b, double level)
{
    using Pair = double __attribute__((vector_size(16)));
    using PairMask = long long __attribute__((vector_size(16)));
    static_assert(count % 2 == 0);
    const Pair bound = {level, level};
    PairMask any = {0, 0};
    for (std::size_t k = 0; k < count; k += 2) {
        Pair x;
        Pair y;
        std::memcpy(&x, a + k, sizeof x);
        std::memcpy(&y, b + k, sizeof y);
        any |= ((x < bound) & (y >= bound)) | ((x >= bound) & (y < bound));
    }
    return (any[0] | any[1]) != 0;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The smallest and largest number of [begin, end), found in memory order: a value replaces the
// maximum when greater, else the minimum when less. Values that are not numbers take no part, so
// that one of them does not hide the rest; a run without numbers has a NaN range.
template <class Range>
Range RangeOfValues(const double* begin, const double* end)
{
    const double* first = std::find_if(begin, end, [](double v) { return v == v; });
    if (first == end)
        return {kNaN, kNaN};
    Range range{*first, *first};
    for (const double* v = first + 1; v < end; ++v) {
        if (*v > range.max)
            range.max = *v;
        else if (*v < range.min)
            range.min = *v;
    }
    return range;
}

// Folds a later range into an earlier one by the same rule; NaN ranges take no part.
template <class Range>
Range WidenRange(Range range, const Range& later)
{
    if (range.min != range.min)
        return later;
    if (later.max > range.max)
        range.max = later.max;
    if (later.min < range.min)
        range.min = later.min;
    return range;
}

HRESULT ElementCount(SAFEARRAY* array, UINT dimension, ULONG& count)
{
    LONG lower = 0;
    LONG upper = 0;
    HRESULT hr = SafeArrayGetLBound(array, dimension, &lower);
    if (FAILED(hr))
        return hr;
    hr = SafeArrayGetUBound(array, dimension, &upper);
    if (FAILED(hr))
        return hr;
    count = static_cast<ULONG>(LONGLONG{upper} - lower + 1);
    return S_OK;
}

enum class Heading { RisingY, FallingY, FallingX, RisingX };

// Lines move from edge to edge; the heading also tells the edge's kind: a line heading along Y
// stands on an edge between two X slices (an X edge), one heading along X on an edge inside a slice.
struct Step {
    std::size_t ix;
    std::size_t iy;
    Heading heading;
};

bool OnXEdge(Heading heading)
{
    switch (heading) {
    case Heading::RisingY:
    case Heading::FallingY:
        return true;
    case Heading::FallingX:
    case Heading::RisingX:
        return false;
    }
    return false;
}

bool SameEdge(const Step& a, const Step& b)
{
    return a.ix == b.ix && a.iy == b.iy && OnXEdge(a.heading) == OnXEdge(b.heading);
}

// The three other edges of the cell ahead, in the order that decides how lines pass a cell whose
// four edges are all crossed, each with the heading a line takes on it.
std::array<Step, 3> EdgesAhead(const Step& s)
{
    const std::size_t ix = s.ix;
    const std::size_t iy = s.iy;
    switch (s.heading) {
    case Heading::RisingY:
        return {{{ix, iy, Heading::FallingX}, {ix + 1, iy, Heading::RisingX}, {ix, iy + 1, Heading::RisingY}}};
    case Heading::FallingY:
        return {{{ix + 1, iy - 1, Heading::RisingX}, {ix, iy - 1, Heading::FallingX}, {ix, iy - 1, Heading::FallingY}}};
    case Heading::FallingX:
        return {{{ix - 1, iy, Heading::FallingY}, {ix - 1, iy + 1, Heading::RisingY}, {ix - 1, iy, Heading::FallingX}}};
    case Heading::RisingX:
        return {{{ix, iy + 1, Heading::RisingY}, {ix, iy, Heading::FallingY}, {ix + 1, iy, Heading::RisingX}}};
    }
    return {};
}

struct Window {
    std::size_t x0;
    std::size_t y0;
    std::size_t x1;
    std::size_t y1;
};

} // namespace

// One search: follows the crossed edges of the window into lines, marking each edge it follows, and
// leaves every mark clear again. An edge is open to a line while it is crossed and unmarked.
class CachedMatrix::ContourTracer {
public:
    ContourTracer(CachedMatrix& grid, const double* values, const Window& window, double level)
        : m_grid(grid), m_values(values), m_xMarks(grid.m_xMarks.get()), m_yMarks(grid.m_yMarks.get()),
          m_nY(grid.m_nY), m_window(window), m_level(level)
    {
    }
    ~ContourTracer()
    {
        for (std::uint8_t* mark : m_followed)
            *mark = 0;
    }
    ContourTracer(const ContourTracer&) = delete;
    ContourTracer& operator=(const ContourTracer&) = delete;

    // May throw std::bad_alloc; the lines found so far are then in `lines`.
    void TraceLines(ContourLineArray& lines)
    {
        const auto [x0, y0, x1, y1] = m_window;
        // Open lines start on the boundary, walked anticlockwise from the first corner.
        for (std::size_t ix = x0; ix < x1; ++ix)
            StartAt({ix, y0, Heading::RisingY}, lines);
        for (std::size_t iy = y0; iy < y1; ++iy)
            StartAt({x1, iy, Heading::FallingX}, lines);
        for (std::size_t ix = x1; ix-- > x0;)
            StartAt({ix, y1, Heading::FallingY}, lines);
        for (std::size_t iy = y1; iy-- > y0;)
            StartAt({x0, iy, Heading::RisingX}, lines);

        // What is still open belongs to closed lines, each of which crosses an X edge of an inner
        // node; they are found slice by slice, in the tiles the level may cross.
        if (y1 - y0 < 2)
            return;
        std::vector<std::size_t> columns;
        std::size_t tileRow = std::numeric_limits<std::size_t>::max();
        for (std::size_t ix = x0 + 1; ix < x1; ++ix) {
            if (ix / kTileLength != tileRow) {
                tileRow = ix / kTileLength;
                columns.clear();
                for (std::size_t column = (y0 + 1) / kTileLength; column <= (y1 - 1) / kTileLength; ++column) {
                    if (m_grid.TileMayCross(tileRow, column, m_level))
                        columns.push_back(column);
                }
            }
            const double* slice = m_values + ix * m_nY;
            const double* next = slice + m_nY;
            // The next slice but one: its runs are far apart in memory and each would wait alone.
            if (ix + 2 <= x1) {
                for (const std::size_t column : columns)
                    __builtin_prefetch(next + m_nY + column * kTileLength);
            }
            const std::uint8_t* marks = m_xMarks + ix * m_nY;
            for (const std::size_t column : columns) {
                const std::size_t from = std::max(y0 + 1, column * kTileLength);
                const std::size_t to = std::min(y1 - 1, column * kTileLength + kTileLength - 1);
                if (to + 1 - from == kTileLength && !AnyCrossed<kTileLength>(slice + from, next + from, m_level))
                    continue;
                for (std::size_t iy = from; iy <= to; ++iy) {
                    if (Crosses(slice[iy], next[iy], m_level) && marks[iy] == 0)
                        StartAt({ix, iy, Heading::FallingY}, lines);
                }
            }
        }
    }

private:
    std::uint8_t& MarkOf(const Step& s) const
    {
        const std::size_t at = s.ix * m_nY + s.iy;
        return OnXEdge(s.heading) ? m_xMarks[at] : m_yMarks[at];
    }

    // The node at the far end of the edge from node (ix, iy).
    std::size_t FarEnd(const Step& s) const { return s.ix * m_nY + s.iy + (OnXEdge(s.heading) ? m_nY : 1); }

    bool IsOpen(const Step& s) const
    {
        return Crosses(m_values[s.ix * m_nY + s.iy], m_values[FarEnd(s)], m_level) && MarkOf(s) == 0;
    }

    // Noted before it is set, so that the mark is cleared even when noting it fails.
    void Mark(const Step& s)
    {
        std::uint8_t& mark = MarkOf(s);
        m_followed.push_back(&mark);
        mark = 1;
    }

    tagDCOORD PointOn(const Step& s) const
    {
        const double a = m_values[s.ix * m_nY + s.iy];
        const double offset = (m_level - a) / (m_values[FarEnd(s)] - a);
        const double x = static_cast<double>(s.ix) + 1.0;
        const double y = static_cast<double>(s.iy) + 1.0;
        if (OnXEdge(s.heading))
            return {x + offset, y};
        return {x, y + offset};
    }

    bool LeavesWindow(const Step& s) const
    {
        switch (s.heading) {
        case Heading::RisingY:
            return s.iy == m_window.y1;
        case Heading::FallingY:
            return s.iy == m_window.y0;
        case Heading::FallingX:
            return s.ix == m_window.x0;
        case Heading::RisingX:
            return s.ix == m_window.x1;
        }
        return true;
    }

    void StartAt(const Step& start, ContourLineArray& lines)
    {
        if (!IsOpen(start))
            return;
        Follow(start);
        lines.emplace_back(m_line.begin(), m_line.end());
    }

    // Every edge ahead of an edge that does not leave the window lies inside it.
    void Follow(const Step& start)
    {
        m_line.clear();
        m_line.push_back(PointOn(start));
        Step current = start;
        for (;;) {
            Mark(current);
            if (LeavesWindow(current))
                return;
            const std::array<Step, 3> ahead = EdgesAhead(current);
            const auto next = std::find_if(ahead.begin(), ahead.end(), [this](const Step& s) { return IsOpen(s); });
            if (next == ahead.end()) {
                // Back beside the start edge the line is closed. Elsewhere only a value that is not
                // a number can stop it, and the line ends where it is rather than jump back.
                if (std::any_of(ahead.begin(), ahead.end(), [&start](const Step& s) { return SameEdge(s, start); }))
                    m_line.push_back(m_line.front());
                return;
            }
            current = *next;
            m_line.push_back(PointOn(current));
        }
    }

    CachedMatrix& m_grid;
    const double* m_values;
    std::uint8_t* m_xMarks;
    std::uint8_t* m_yMarks;
    std::size_t m_nY;
    Window m_window;
    double m_level;
    // Every mark set, to be cleared when the search ends.
    std::vector<std::uint8_t*> m_followed;
    ContourLine m_line;
};

CachedMatrix::CachedMatrix() = default;

CachedMatrix::~CachedMatrix()
{
    Clear();
}

HRESULT CachedMatrix::SetData(SAFEARRAY* data)
{
    const HRESULT hr = DestroyArray();
    if (FAILED(hr))
        return hr;
    ResetCounts();
    DiscardRanges();
    return SafeArrayCopy(data, &m_array);
}

HRESULT CachedMatrix::Clear()
{
    return SetData(nullptr);
}

HRESULT CachedMatrix::DestroyArray()
{
    if (m_locked) {
        SafeArrayUnaccessData(m_array);
        m_locked = false;
        m_lockedData = nullptr;
    }
    const HRESULT hr = SafeArrayDestroy(m_array);
    if (FAILED(hr))
        return hr;
    m_array = nullptr;
    return S_OK;
}

void CachedMatrix::DiscardRanges()
{
    m_ranges.clear();
    m_ranges.shrink_to_fit();
    m_tileRanges.clear();
    m_tileRanges.shrink_to_fit();
    m_tileColumns = 0;
    m_xMarks.reset();
    m_yMarks.reset();
    ++m_generation;
}

void CachedMatrix::ResetCounts()
{
    m_nX = 0;
    m_nY = 0;
}

HRESULT CachedMatrix::Lock()
{
    if (!m_array || m_locked)
        return E_UNEXPECTED;
    void* data = nullptr;
    const HRESULT hr = SafeArrayAccessData(m_array, &data);
    if (FAILED(hr))
        return hr;
    m_locked = true;
    m_lockedData = static_cast<double*>(data);
    return S_OK;
}

HRESULT CachedMatrix::Unlock()
{
    if (!m_array || !m_locked)
        return E_UNEXPECTED;
    m_locked = false;
    m_lockedData = nullptr;
    return SafeArrayUnaccessData(m_array);
}

HRESULT CachedMatrix::Rescan()
{
    if (!m_locked)
        return E_UNEXPECTED;
    DiscardRanges();
    ResetCounts();

    ULONG nY = 0;
    ULONG nX = 0;
    HRESULT hr = ElementCount(m_array, 1, nY);
    if (FAILED(hr))
        return hr;
    hr = ElementCount(m_array, 2, nX);
    if (FAILED(hr))
        return hr;
    VARTYPE vt = VT_EMPTY;
    // Values of another type read as doubles would run past the array.
    if (FAILED(SafeArrayGetVartype(m_array, &vt)) || vt != VT_R8)
        return DISP_E_BADVARTYPE;

    if (nX > 0 && nY > 0) {
        const std::size_t tileRows = TilesAlong(nX);
        const std::size_t tileColumns = TilesAlong(nY);
        try {
            m_ranges.resize(nX);
            m_tileRanges.assign(tileRows * tileColumns, ValueRange{kNaN, kNaN});
        } catch (const std::bad_alloc&) {
            DiscardRanges();
            return E_OUTOFMEMORY;
        }
        m_tileColumns = tileColumns;
        for (std::size_t ix = 0; ix < nX; ++ix) {
            const double* slice = m_lockedData + ix * nY;
            // A slice on a tile boundary belongs to the tiles on both sides.
            ValueRange* ownRow = ix / kTileLength < tileRows ? &m_tileRanges[ix / kTileLength * tileColumns] : nullptr;
            ValueRange* rowBefore =
                ix % kTileLength == 0 && ix > 0 ? &m_tileRanges[(ix / kTileLength - 1) * tileColumns] : nullptr;
            ValueRange sliceRange{kNaN, kNaN};
            for (std::size_t column = 0; column < tileColumns; ++column) {
                const std::size_t first = column * kTileLength;
                const std::size_t last = std::min(first + kTileLength, std::size_t{nY} - 1);
                const ValueRange range = RangeOfValues<ValueRange>(slice + first, slice + last + 1);
                // Folded in memory order, so the slice's range is the one a single pass would find.
                sliceRange = WidenRange(sliceRange, range);
                if (ownRow)
                    ownRow[column] = WidenRange(ownRow[column], range);
                if (rowBefore)
                    rowBefore[column] = WidenRange(rowBefore[column], range);
            }
            m_ranges[ix] = sliceRange;
        }
    }
    m_nX = nX;
    m_nY = nY;
    return S_OK;
}

HRESULT CachedMatrix::GetExtreme(bool lowest, double& value) const
{
    if (m_ranges.empty())
        return E_UNEXPECTED;
    double result = kNaN;
    for (const ValueRange& range : m_ranges) {
        const double end = lowest ? range.min : range.max;
        if ((lowest ? end < result : end > result) || result != result)
            result = end;
    }
    value = result;
    return S_OK;
}

std::size_t CachedMatrix::TilesAlong(std::size_t count)
{
    return std::max<std::size_t>(1, (count + kTileLength - 2) / kTileLength);
}

// One end of a crossed edge lies below the level and the other at or above it. Inline, so that the
// search's loop over every tile of a row is not a call per tile.
inline bool CachedMatrix::TileMayCross(std::size_t row, std::size_t column, double level) const
{
    const ValueRange& range = m_tileRanges[row * m_tileColumns + column];
    return range.min < level && level <= range.max;
}

bool CachedMatrix::EdgeMarksClear() const
{
    if (!m_xMarks)
        return true;
    const std::size_t count = std::size_t{m_nX} * m_nY;
    const auto isClear = [count](const std::uint8_t* marks) {
        return std::all_of(marks, marks + count, [](std::uint8_t mark) { return mark == 0; });
    };
    return isClear(m_xMarks.get()) && isClear(m_yMarks.get());
}

HRESULT CachedMatrix::TraceContours(ULONG x0, ULONG y0, ULONG x1, ULONG y1, double level, ContourLineArray& lines)
{
    lines.clear();
    const ScopedAccess access(m_array);
    if (FAILED(access.Result()))
        return access.Result();
    if (x0 > x1 || y0 > y1 || x1 >= m_nX || y1 >= m_nY)
        return E_INVALIDARG;
    if (!m_xMarks) {
        const std::size_t count = std::size_t{m_nX} * m_nY;
        m_xMarks.reset(new (std::nothrow) std::uint8_t[count]());
        m_yMarks.reset(new (std::nothrow) std::uint8_t[count]());
        if (!m_xMarks || !m_yMarks) {
            m_xMarks.reset();
            m_yMarks.reset();
            return E_OUTOFMEMORY;
        }
    }

    try {
        ContourTracer tracer(*this, access.Values(), Window{x0, y0, x1, y1}, level);
        tracer.TraceLines(lines);
    } catch (const std::bad_alloc&) {
        lines.clear();
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

#include "Trivdata/CachedMatrix.h"

#include "platform/com/HResult.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>
#include <numeric>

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

// The index of the first set byte of row[from, end), or end.
std::size_t NextMark(const std::uint8_t* row, std::size_t from, std::size_t end)
{
    constexpr std::size_t kWord = sizeof(std::uint64_t);
    while (from + kWord <= end) {
        std::uint64_t word = 0;
        std::memcpy(&word, row + from, kWord);
        if (word != 0)
            break;
        from += kWord;
    }
    while (from < end && row[from] == 0)
        ++from;
    return from;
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

// One search: marks the crossed edges of the window, follows them into lines and leaves every
// mark clear again.
class CachedMatrix::ContourTracer {
public:
    ContourTracer(CachedMatrix& grid, const double* values, const Window& window, double level)
        : m_grid(grid), m_values(values), m_xMarks(grid.m_xMarks.get()), m_yMarks(grid.m_yMarks.get()),
          m_nY(grid.m_nY), m_window(window), m_level(level)
    {
    }

    void MarkCrossedEdges()
    {
        // Plain copies rather than a structured binding, which not every compiler lets a lambda capture.
        const std::size_t x1 = m_window.x1;
        const std::size_t y0 = m_window.y0;
        const std::size_t y1 = m_window.y1;
        for (std::size_t ix = m_window.x0; ix <= x1; ++ix) {
            const std::size_t row = ix * m_nY;
            ForEachBlockThatMayCross(ix, y0, y1, [&](std::size_t from, std::size_t to) {
                // The Y edge from the block's last node belongs to it, unless that node ends the window.
                const std::size_t lastY = std::min(to + 1, y1);
                if (ix < x1)
                    m_pending += MarkBand(m_values + row, m_values + row + m_nY, m_xMarks + row, m_yMarks + row,
                                          from, to, lastY);
                else
                    m_pending += MarkSlice(m_values + row, m_yMarks + row, from, lastY);
            });
        }
    }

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

        // Whatever is still marked belongs to closed lines, each of which crosses an X edge of an
        // inner node.
        if (y1 - y0 < 2)
            return;
        for (std::size_t ix = x0 + 1; ix < x1 && m_pending != 0; ++ix) {
            const std::uint8_t* row = m_xMarks + ix * m_nY;
            ForEachBlockThatMayCross(ix, y0 + 1, y1 - 1, [&](std::size_t from, std::size_t to) {
                for (std::size_t iy = NextMark(row, from, to + 1); iy <= to; iy = NextMark(row, iy + 1, to + 1))
                    StartAt({ix, iy, Heading::FallingY}, lines);
            });
        }
    }

    // Lines that stop at a value that is not a number, or a search cut short, leave marks behind.
    void ClearLeftoverMarks()
    {
        if (m_pending == 0)
            return;
        const auto [x0, y0, x1, y1] = m_window;
        for (std::size_t ix = x0; ix <= x1; ++ix) {
            const std::size_t row = ix * m_nY;
            ForEachBlockThatMayCross(ix, y0, y1, [&](std::size_t from, std::size_t to) {
                std::memset(m_xMarks + row + from, 0, to - from + 1);
                std::memset(m_yMarks + row + from, 0, to - from + 1);
            });
        }
        m_pending = 0;
    }

private:
    // Calls f(from, to) for the part from..to (inclusive) of each block of band ix within
    // first..last whose values may cross the level: edges anywhere else cannot be crossed, so
    // their marks stay clear and need no look.
    template <class F>
    void ForEachBlockThatMayCross(std::size_t ix, std::size_t first, std::size_t last, F f) const
    {
        const auto band = static_cast<ULONG>(ix);
        if (!m_grid.BandMayCross(band, m_level))
            return;
        for (std::size_t block = first / kBlockLength; block <= last / kBlockLength; ++block) {
            if (!m_grid.BlockMayCross(band, static_cast<ULONG>(block), m_level))
                continue;
            const std::size_t start = block * kBlockLength;
            f(std::max(first, start), std::min(last, start + kBlockLength - 1));
        }
    }

    // X edges from..to and Y edges from..lastY - 1; returns how many are crossed.
    std::size_t MarkBand(const double* __restrict slice, const double* __restrict next, std::uint8_t* __restrict xMarks,
                         std::uint8_t* __restrict yMarks, std::size_t from, std::size_t to, std::size_t lastY) const
    {
        const double level = m_level;
        std::size_t count = 0;
        for (std::size_t iy = from; iy <= to; ++iy) {
            const std::uint8_t alongX = Crosses(slice[iy], next[iy], level);
            xMarks[iy] = alongX;
            count += alongX;
        }
        return count + MarkSlice(slice, yMarks, from, lastY);
    }

    // Y edges from..lastY - 1.
    std::size_t MarkSlice(const double* __restrict slice, std::uint8_t* __restrict yMarks, std::size_t from,
                          std::size_t lastY) const
    {
        const double level = m_level;
        std::size_t count = 0;
        for (std::size_t iy = from; iy < lastY; ++iy) {
            const std::uint8_t alongY = Crosses(slice[iy], slice[iy + 1], level);
            yMarks[iy] = alongY;
            count += alongY;
        }
        return count;
    }

    std::uint8_t& MarkOf(const Step& s) const
    {
        const std::size_t at = s.ix * m_nY + s.iy;
        return OnXEdge(s.heading) ? m_xMarks[at] : m_yMarks[at];
    }

    tagDCOORD PointOn(const Step& s) const
    {
        const std::size_t at = s.ix * m_nY + s.iy;
        const double a = m_values[at];
        const double x = static_cast<double>(s.ix) + 1.0;
        const double y = static_cast<double>(s.iy) + 1.0;
        if (OnXEdge(s.heading))
            return {x + (m_level - a) / (m_values[at + m_nY] - a), y};
        return {x, y + (m_level - a) / (m_values[at + 1] - a)};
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
        if (MarkOf(start) == 0)
            return;
        Follow(start);
        lines.emplace_back(m_line.begin(), m_line.end());
    }

    void Follow(const Step& start)
    {
        m_line.clear();
        m_line.push_back(PointOn(start));
        Step current = start;
        for (;;) {
            MarkOf(current) = 0;
            --m_pending;
            if (LeavesWindow(current))
                return;
            const std::array<Step, 3> ahead = EdgesAhead(current);
            const auto next =
                std::find_if(ahead.begin(), ahead.end(), [this](const Step& s) { return MarkOf(s) != 0; });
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
    // Marks set and not yet cleared by a line.
    std::size_t m_pending = 0;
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
    m_blockRanges.clear();
    m_blockRanges.shrink_to_fit();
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
        const std::size_t blocks = (std::size_t{nY} + kBlockLength - 1) / kBlockLength;
        try {
            m_ranges.resize(nX);
            m_blockRanges.resize(nX * blocks);
        } catch (const std::bad_alloc&) {
            DiscardRanges();
            return E_OUTOFMEMORY;
        }
        for (std::size_t ix = 0; ix < nX; ++ix) {
            const double* slice = m_lockedData + ix * nY;
            ValueRange* blockRange = &m_blockRanges[ix * blocks];
            for (std::size_t block = 0; block < blocks; ++block) {
                const std::size_t first = block * kBlockLength;
                const std::size_t last = std::min(first + kBlockLength, std::size_t{nY} - 1);
                blockRange[block] = RangeOfValues<ValueRange>(slice + first, slice + last + 1);
            }
            // Folded in memory order, so the slice's range is the one a single pass would find.
            m_ranges[ix] = std::accumulate(blockRange + 1, blockRange + blocks, blockRange[0], WidenRange<ValueRange>);
        }
    }
    m_nX = nX;
    m_nY = nY;
    return S_OK;
}

HRESULT CachedMatrix::GetMin(double& value) const
{
    if (m_ranges.empty())
        return E_UNEXPECTED;
    double result = kNaN;
    for (const ValueRange& range : m_ranges) {
        if (range.min < result || result != result)
            result = range.min;
    }
    value = result;
    return S_OK;
}

HRESULT CachedMatrix::GetMax(double& value) const
{
    if (m_ranges.empty())
        return E_UNEXPECTED;
    double result = kNaN;
    for (const ValueRange& range : m_ranges) {
        if (range.max > result || result != result)
            result = range.max;
    }
    value = result;
    return S_OK;
}

// Whether an edge between two ranges, or inside the first alone, can be crossed by the level: one
// end below it and the other at or above it.
bool CachedMatrix::PairMayCross(const ValueRange& range, const ValueRange* next, double level)
{
    if (!next)
        return range.min < level && level <= range.max;
    return (range.min < level || next->min < level) && (level <= range.max || level <= next->max);
}

bool CachedMatrix::BlockMayCross(ULONG ix, ULONG block, double level) const
{
    const std::size_t at = ix * BlocksPerSlice() + block;
    return PairMayCross(m_blockRanges[at], ix + 1 < m_nX ? &m_blockRanges[at + BlocksPerSlice()] : nullptr, level);
}

bool CachedMatrix::BandMayCross(ULONG ix, double level) const
{
    return PairMayCross(m_ranges[ix], ix + 1 < m_nX ? &m_ranges[ix + 1] : nullptr, level);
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

    ContourTracer tracer(*this, access.Values(), Window{x0, y0, x1, y1}, level);
    tracer.MarkCrossedEdges();
    HRESULT hr = S_OK;
    try {
        tracer.TraceLines(lines);
    } catch (const std::bad_alloc&) {
        lines.clear();
        hr = E_OUTOFMEMORY;
    }
    tracer.ClearLeftoverMarks();
    return hr;
}

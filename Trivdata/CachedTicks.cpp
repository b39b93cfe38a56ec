#include "Trivdata/CachedTicks.h"

#include "platform/com/HResult.h"

#include <algorithm>
#include <limits>

namespace {

// Positions closer to a tick than this count as on it; absolute, whatever the ticks' scale.
constexpr double kTickTolerance = std::numeric_limits<double>::epsilon();

// The scan over ticks in their direction stops at the first tick that the value is on or has not
// passed yet: `distance(k)` is how far tick k lies beyond the value in that direction, so the scan
// stops at the first k with distance(k) > -tolerance. On it the answer is k, or k - 1 when the value
// lies clearly before it; a scan that never stops ends on the last tick.
template <class Distance>
LONG ScanLinear(LONG count, Distance distance)
{
    for (LONG k = 0; k < count; ++k) {
        const double d = distance(k);
        if (d > -kTickTolerance)
            return d < kTickTolerance ? k : k - 1;
    }
    return count - 1;
}

// Same answer as ScanLinear for ticks ordered in the scan's direction, where the stopping test is
// false up to some tick and true from there on. The halving step is a conditional move rather
// than a branch: on scattered positions a branch would mispredict at every other step.
template <class Distance>
LONG ScanBisect(LONG count, Distance distance)
{
    const auto passed = [&distance](LONG k) { return !(distance(k) > -kTickTolerance); };
    LONG base = 0;
    for (LONG n = count; n > 1; n -= n / 2)
        base = passed(base + n / 2) ? base + n / 2 : base;
    const LONG stop = passed(base) ? base + 1 : base;
    if (stop == count)
        return count - 1;
    return distance(stop) < kTickTolerance ? stop : stop - 1;
}

template <class Distance>
LONG Scan(LONG count, bool ordered, Distance distance)
{
    return ordered ? ScanBisect(count, distance) : ScanLinear(count, distance);
}

HRESULT TickCount(SAFEARRAY* ticks, LONG& count)
{
    LONG lower = 0;
    LONG upper = 0;
    HRESULT hr = SafeArrayGetLBound(ticks, 1, &lower);
    if (FAILED(hr))
        return hr;
    hr = SafeArrayGetUBound(ticks, 1, &upper);
    if (FAILED(hr))
        return hr;
    count = upper - lower + 1;
    return S_OK;
}

bool IsDoubleArray(SAFEARRAY* array)
{
    VARTYPE vt = VT_EMPTY;
    return SUCCEEDED(SafeArrayGetVartype(array, &vt)) && vt == VT_R8;
}

} // namespace

CachedTicks::CachedTicks(ULONG capacity) : m_capacity(capacity) {}

CachedTicks::~CachedTicks()
{
    Clear();
}

HRESULT CachedTicks::SetTicksX(SAFEARRAY* ticks)
{
    return SetTicks(m_x, ticks);
}

HRESULT CachedTicks::SetTicksY(SAFEARRAY* ticks)
{
    return SetTicks(m_y, ticks);
}

void CachedTicks::Clear()
{
    ClearAxis(m_x);
    ClearAxis(m_y);
    Forget();
}

HRESULT CachedTicks::SetTicks(Axis& axis, SAFEARRAY* ticks)
{
    SAFEARRAY* copy = nullptr;
    HRESULT hr = SafeArrayCopy(ticks, &copy);
    if (FAILED(hr))
        return hr;
    hr = ClearAxis(axis);
    if (FAILED(hr)) {
        SafeArrayDestroy(copy);
        return hr;
    }
    axis.ticks = copy;
    axis.order = TickOrder::Unordered;
    Forget();

    LONG count = 0;
    void* data = nullptr;
    if (!copy || !IsDoubleArray(copy) || FAILED(TickCount(copy, count)) || FAILED(SafeArrayAccessData(copy, &data)))
        return S_OK;
    const double* t = static_cast<const double*>(data);
    const double* end = t + count;
    // Negated tests, so that a NaN anywhere leaves the ticks unordered.
    if (std::adjacent_find(t, end, [](double a, double b) { return !(a <= b); }) == end)
        axis.order = TickOrder::NonDecreasing;
    else if (std::adjacent_find(t, end, [](double a, double b) { return !(a >= b); }) == end)
        axis.order = TickOrder::NonIncreasing;
    SafeArrayUnaccessData(copy);
    return S_OK;
}

HRESULT CachedTicks::ClearAxis(Axis& axis)
{
    const HRESULT hr = SafeArrayDestroy(axis.ticks);
    if (FAILED(hr))
        return hr;
    axis.ticks = nullptr;
    axis.order = TickOrder::Unordered;
    return S_OK;
}

void CachedTicks::Forget()
{
    m_recent.clear();
    ++m_generation;
}

HRESULT CachedTicks::IndexOnAxis(const Axis& axis, double value, LONG& index)
{
    if (!axis.ticks)
        return E_UNEXPECTED;
    // Reading ticks of another type as doubles would run past the array.
    if (!IsDoubleArray(axis.ticks))
        return DISP_E_BADVARTYPE;
    LONG count = 0;
    HRESULT hr = TickCount(axis.ticks, count);
    if (FAILED(hr))
        return hr;
    void* data = nullptr;
    hr = SafeArrayAccessData(axis.ticks, &data);
    if (FAILED(hr))
        return hr;
    const double* t = static_cast<const double*>(data);

    // A single tick gives no direction to search in: every position belongs to its cell.
    if (count <= 1)
        index = 0;
    else if (value - t[0] <= -kTickTolerance)
        index = t[1] >= t[0] ? 0
                             : Scan(count, axis.order == TickOrder::NonIncreasing,
                                    [t, value](LONG k) { return value - t[k]; });
    else
        index = t[1] > t[0] ? Scan(count, axis.order == TickOrder::NonDecreasing,
                                   [t, value](LONG k) { return t[k] - value; })
                            : 0;
    return SafeArrayUnaccessData(axis.ticks);
}

HRESULT CachedTicks::Lookup(double x, double y, bool useCache, TickIndex& index)
{
    const auto hit = std::find_if(m_recent.begin(), m_recent.end(),
                                  [x, y](const CachedLookup& entry) { return entry.x == x && entry.y == y; });
    if (hit != m_recent.end()) {
        index = hit->index;
        if (useCache)
            std::rotate(m_recent.begin(), hit, hit + 1);
        return S_OK;
    }

    TickIndex found{};
    HRESULT hr = IndexOnAxis(m_x, x, found.ix);
    if (FAILED(hr))
        return hr;
    hr = IndexOnAxis(m_y, y, found.iy);
    if (FAILED(hr))
        return hr;
    if (useCache) {
        m_recent.insert(m_recent.begin(), CachedLookup{x, y, found});
        if (m_recent.size() > m_capacity)
            m_recent.pop_back();
    }
    index = found;
    return S_OK;
}

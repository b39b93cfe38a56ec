// The X and Y tick arrays of a value grid, and the lookup from a position in tick units to the
// indices of the grid cell that holds it, with a small cache of the most recent lookups.
#pragma once

#include "platform/com/SafeArray.h"

#include <vector>

struct TickIndex {
    LONG ix;
    LONG iy;

    friend bool operator==(const TickIndex&, const TickIndex&) = default;
};

class CachedTicks {
public:
    // The data object keeps this many recent lookups.
    static constexpr ULONG kDefaultCapacity = 4;

    struct CachedLookup {
        double x;
        double y;
        TickIndex index;
    };

    explicit CachedTicks(ULONG capacity = kDefaultCapacity);
    virtual ~CachedTicks();
    CachedTicks(const CachedTicks&) = delete;
    CachedTicks& operator=(const CachedTicks&) = delete;

    // Replace one axis by a copy of `ticks` (null leaves the axis without ticks) and forget every
    // cached lookup. A failure to drop the old array or to copy the new one is returned and leaves
    // the axis as it was.
    HRESULT SetTicksX(SAFEARRAY* ticks);
    HRESULT SetTicksY(SAFEARRAY* ticks);
    void Clear();

    // The stored arrays themselves (or null). Callers read them and never change their values: the
    // lookup relies on the order it found when they were stored.
    SAFEARRAY* TicksX() const { return m_x.ticks; }
    SAFEARRAY* TicksY() const { return m_y.ticks; }

    // The cell of (x, y): on each axis the tick the value equals within DBL_EPSILON, else the last
    // tick passed in the ticks' direction, clamped to the first and last tick. A lookup found in
    // the cache is answered from it; `useCache` also records the lookup (or moves a hit) to the
    // front, dropping the oldest beyond the capacity. Both axes need ticks (E_UNEXPECTED) of type
    // VT_R8 (DISP_E_BADVARTYPE); failures to access them are returned. `index` is written only on
    // success.
    HRESULT Lookup(double x, double y, bool useCache, TickIndex& index);

    // Most recent first.
    const std::vector<CachedLookup>& RecentLookups() const { return m_recent; }
    // Counts every change of either tick array, so that results derived from the ticks can tell
    // whether they are still current.
    ULONGLONG Generation() const { return m_generation; }

private:
    // Known when the ticks are stored, so that the lookup can bisect ordered ticks and still give
    // the linear scan's answer for any others.
    enum class TickOrder { NonDecreasing, NonIncreasing, Unordered };

    struct Axis {
        SAFEARRAY* ticks = nullptr;
        TickOrder order = TickOrder::Unordered;
    };

    HRESULT SetTicks(Axis& axis, SAFEARRAY* ticks);
    static HRESULT ClearAxis(Axis& axis);
    static HRESULT IndexOnAxis(const Axis& axis, double value, LONG& index);
    void Forget();

    Axis m_x;
    Axis m_y;
    ULONG m_capacity;
    std::vector<CachedLookup> m_recent;
    ULONGLONG m_generation = 0;
};

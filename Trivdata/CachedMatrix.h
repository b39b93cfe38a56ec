// The value grid of a data object: the value array, the smallest and largest value of every X slice
// (so that ranges and contour searches need not scan every value again), and the contour search
// over the grid.
//
// Orientation: the value array is a two-dimensional VT_R8 SAFEARRAY whose first dimension (fastest
// in memory) has nY elements along the Y ticks and whose second has nX elements along the X ticks;
// node (ix, iy) is element ix * nY + iy. X slice ix is the run of nY values that starts there.
#pragma once

#include "Trivdata/ContourLine.h"
#include "platform/com/SafeArray.h"

#include <cstdint>
#include <memory>
#include <vector>

class CachedMatrix {
public:
    CachedMatrix();
    virtual ~CachedMatrix();
    CachedMatrix(const CachedMatrix&) = delete;
    CachedMatrix& operator=(const CachedMatrix&) = delete;

    // Stores a copy of `data` (null stores nothing) in place of the current array, releasing the
    // grid's own lock. Counts and ranges stay empty until Rescan. A failure to destroy the current
    // array (someone else still accesses it) is returned, and that array stays in place.
    HRESULT SetData(SAFEARRAY* data);
    HRESULT Clear();

    // Lock takes the array's data for LockedData; E_UNEXPECTED without an array or when already
    // locked. Unlock gives it back; E_UNEXPECTED without an array or when not locked.
    HRESULT Lock();
    HRESULT Unlock();

    // Rebuilds nX, nY and the slice ranges from the locked data (E_UNEXPECTED when not locked).
    // Values that are not numbers take no part in a range; a slice without numbers has a NaN
    // range. Arrays with fewer than two dimensions or of a type other than VT_R8 fail, leaving the
    // counts 0 and no ranges.
    HRESULT Rescan();

    // The smallest and largest value of the grid, from the slice ranges; E_UNEXPECTED when there
    // are none (no array, not rescanned, or a dimension without elements).
    HRESULT GetMin(double& value) const { return GetExtreme(true, value); }
    HRESULT GetMax(double& value) const { return GetExtreme(false, value); }

    // All contour lines of `level` inside the node window x0..x1 by y0..y1 (inclusive), in place
    // of what `lines` held. Open lines run from the window's boundary to its boundary; closed ones
    // end on their first point; a line that meets a value that is not a number ends there. Points
    // are in grid units counted from 1 (see tagDCOORD).
    // Failures leave `lines` empty: E_UNEXPECTED without an array, E_INVALIDARG for a window that is
    // not inside the rescanned grid or runs backwards, E_OUTOFMEMORY. The grid's edge marks are all
    // clear again afterwards, whatever happened.
    HRESULT TraceContours(ULONG x0, ULONG y0, ULONG x1, ULONG y1, double level, ContourLineArray& lines);

    SAFEARRAY* Data() const { return m_array; }
    ULONG CountX() const { return m_nX; }
    ULONG CountY() const { return m_nY; }
    // The data while the grid is locked (null for an array without elements), else null.
    double* LockedData() const { return m_lockedData; }
    // Counts every change of the array or its ranges, so that results derived from the grid can
    // tell whether they are still current.
    ULONGLONG Generation() const { return m_generation; }
    // True when no edge mark is set: the state every search leaves behind.
    bool EdgeMarksClear() const;

private:
    // The smallest and largest number of a run of values (NaN for a run without numbers).
    struct ValueRange {
        double min;
        double max;
    };
    // The smallest (`lowest`) or the largest of the slice ranges' ends; the NaN end of a slice
    // without numbers is passed over once a number has been found.
    HRESULT GetExtreme(bool lowest, double& value) const;

    class ContourTracer;

    // The grid is also ranged in square tiles of this many cells a side, so that a search looks
    // only at the few tiles a level passes through. Small tiles keep the cells looked at close to
    // the cells a line actually crosses.
    static constexpr std::size_t kTileLength = 8;

    HRESULT DestroyArray();
    void DiscardRanges();
    void ResetCounts();
    // Tiles along nodes of one dimension with `count` nodes (one tile where there are no cells).
    static std::size_t TilesAlong(std::size_t count);
    // Whether an edge inside tile (row, column) can be crossed by `level`.
    bool TileMayCross(std::size_t row, std::size_t column, double level) const;

    SAFEARRAY* m_array = nullptr;
    ULONG m_nX = 0;
    ULONG m_nY = 0;
    // An array without elements has no data to point at, so the lock is a flag of its own.
    bool m_locked = false;
    double* m_lockedData = nullptr;
    std::vector<ValueRange> m_ranges;
    // Tile (row, column) is element row * m_tileColumns + column and covers nodes row * kTileLength
    // to (row + 1) * kTileLength along X and the same along Y, the first nodes of the next tiles
    // included, so that every edge of its cells lies in it.
    std::vector<ValueRange> m_tileRanges;
    std::size_t m_tileColumns = 0;
    // One byte per node for the edge towards the next X slice and one for the edge towards the next
    // Y node, both at the node's memory position, set for the edges a search has followed; created
    // by the first search and all clear between searches.
    std::unique_ptr<std::uint8_t[]> m_xMarks;
    std::unique_ptr<std::uint8_t[]> m_yMarks;
    ULONGLONG m_generation = 0;
};

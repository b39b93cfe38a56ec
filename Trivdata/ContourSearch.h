// The data object's contour members over its value grid and ticks: one level over the whole grid
// or inside a window given in tick units, or several levels at once. Results are COM objects that
// the caller releases; the last multi-level result is kept, so that asking again for the same
// levels hands out the same object without tracing.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstddef>

class CachedMatrix;
class CachedTicks;
class MultiContours;
struct IContours;
struct IMultiContours;

namespace vell {
class ServerModule;
}

class ContourSearch {
public:
    // `grid` and `ticks` belong to the data object and outlive this search; result objects count
    // in `module` (null: nowhere).
    ContourSearch(CachedMatrix& grid, CachedTicks& ticks, vell::ServerModule* module);
    ~ContourSearch();
    ContourSearch(const ContourSearch&) = delete;
    ContourSearch& operator=(const ContourSearch&) = delete;

    // The lines of one level over the whole grid. E_POINTER for a null output, E_UNEXPECTED without
    // a value array; a grid with an empty dimension has no lines. On failure *pContours is null.
    HRESULT FindSingleContourLine(double dVal, IContours** pContours);
    // The lines of one level inside the window whose corners are the cells of (dXMin, dYMin) and
    // (dXMax, dYMax), in either order, widened by one node on each side where the grid allows.
    // E_UNEXPECTED without a value array or either tick array; lookup failures are returned, and
    // E_INVALIDARG when the ticks reach beyond the grid so that the window lies outside it.
    HRESULT FindSingleContourLineEx(double dZVal, double dXMin, double dYMin, double dXMax, double dYMax,
                                    IContours** pContours);
    // The lines of nCount levels over the whole grid. With *pZVals null the levels are spread evenly
    // strictly inside the grid's range, in a block from CoTaskMemAlloc written to *pZVals for the
    // caller to free; else the caller's nCount levels are used. E_INVALIDARG for nCount <= 0 or a
    // null pZVals, E_POINTER for a null output; generated levels need a grid range (E_UNEXPECTED).
    // Without a value array the result holds the levels and no lines.
    HRESULT FindMultiContourLines(LONG nCount, double** pZVals, IMultiContours** pContours);

private:
    struct Window {
        ULONG x0;
        ULONG y0;
        ULONG x1;
        ULONG y1;
    };

    bool GridHasCells() const;
    Window WholeGrid() const;
    HRESULT HandOutSingle(double level, const Window* window, IContours** pContours);
    HRESULT TraceLevels(MultiContours& result, const double* levels, std::size_t count);
    bool KeptResultMatches(const double* levels, std::size_t count) const;
    void DropKeptResult();

    CachedMatrix& m_grid;
    CachedTicks& m_ticks;
    vell::ServerModule* m_module;
    // One reference held; made when the grid and ticks had these generations.
    MultiContours* m_kept = nullptr;
    ULONGLONG m_keptGridGeneration = 0;
    ULONGLONG m_keptTicksGeneration = 0;
};

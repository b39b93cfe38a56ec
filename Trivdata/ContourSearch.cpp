#include "Trivdata/ContourSearch.h"

#include "Trivdata/CachedMatrix.h"
#include "Trivdata/CachedTicks.h"
#include "Trivdata/Contours.h"
#include "Trivdata/MultiContours.h"
#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

ContourSearch::ContourSearch(CachedMatrix& grid, CachedTicks& ticks, vell::ServerModule* module)
    : m_grid(grid), m_ticks(ticks), m_module(module)
{
}

ContourSearch::~ContourSearch()
{
    DropKeptResult();
}

bool ContourSearch::GridHasCells() const
{
    return m_grid.CountX() > 0 && m_grid.CountY() > 0;
}

ContourSearch::Window ContourSearch::WholeGrid() const
{
    return {0, 0, m_grid.CountX() - 1, m_grid.CountY() - 1};
}

HRESULT ContourSearch::FindSingleContourLine(double dVal, IContours** pContours)
{
    if (!pContours)
        return E_POINTER;
    *pContours = nullptr;
    if (!m_grid.Data())
        return E_UNEXPECTED;
    if (!GridHasCells())
        return HandOutSingle(dVal, nullptr, pContours);
    const Window window = WholeGrid();
    return HandOutSingle(dVal, &window, pContours);
}

HRESULT ContourSearch::FindSingleContourLineEx(double dZVal, double dXMin, double dYMin, double dXMax, double dYMax,
                                               IContours** pContours)
{
    if (!pContours)
        return E_POINTER;
    *pContours = nullptr;
    if (!m_ticks.TicksX() || !m_ticks.TicksY() || !m_grid.Data())
        return E_UNEXPECTED;
    TickIndex first{};
    TickIndex last{};
    HRESULT hr = m_ticks.Lookup(dXMin, dYMin, true, first);
    if (FAILED(hr))
        return hr;
    hr = m_ticks.Lookup(dXMax, dYMax, true, last);
    if (FAILED(hr))
        return hr;
    if (!GridHasCells())
        return HandOutSingle(dZVal, nullptr, pContours);

    // Falling ticks, or a maximum given below its minimum, give the corners in either order.
    Window window{static_cast<ULONG>(std::min(first.ix, last.ix)), static_cast<ULONG>(std::min(first.iy, last.iy)),
                  static_cast<ULONG>(std::max(first.ix, last.ix)), static_cast<ULONG>(std::max(first.iy, last.iy))};
    // One node more on each side, so that lines reach the window's edge from the cells beyond it.
    if (window.x0 > 0)
        --window.x0;
    if (window.y0 > 0)
        --window.y0;
    window.x1 = std::min(window.x1 + 1, m_grid.CountX() - 1);
    window.y1 = std::min(window.y1 + 1, m_grid.CountY() - 1);
    return HandOutSingle(dZVal, &window, pContours);
}

// A null window traces nothing: the grid has no cells.
HRESULT ContourSearch::HandOutSingle(double level, const Window* window, IContours** pContours)
{
    auto* result = new (std::nothrow) Contours(m_module);
    if (!result)
        return E_OUTOFMEMORY;
    // Held across tracing and the query, so that a failure destroys it.
    const vell::ComPtr<Contours> held(result);
    HRESULT hr = S_OK;
    if (window)
        hr = m_grid.TraceContours(window->x0, window->y0, window->x1, window->y1, level, result->Lines());
    if (SUCCEEDED(hr))
        hr = result->QueryInterface(IID_IContours, reinterpret_cast<void**>(pContours));
    return hr;
}

HRESULT ContourSearch::FindMultiContourLines(LONG nCount, double** pZVals, IMultiContours** pContours)
{
    if (nCount <= 0 || !pZVals)
        return E_INVALIDARG;
    if (!pContours)
        return E_POINTER;
    *pContours = nullptr;
    const auto count = static_cast<std::size_t>(nCount);

    if (!*pZVals) {
        double min = 0;
        double max = 0;
        HRESULT hr = m_grid.GetMin(min);
        if (FAILED(hr))
            return hr;
        hr = m_grid.GetMax(max);
        if (FAILED(hr))
            return hr;
        auto* generated = static_cast<double*>(CoTaskMemAlloc(count * sizeof(double)));
        if (!generated)
            return E_OUTOFMEMORY;
        // The extremes themselves are never levels: a level at the minimum crosses nothing.
        for (std::size_t k = 0; k < count; ++k)
            generated[k] = min + static_cast<double>(k + 1) * (max - min) / (static_cast<double>(count) + 1);
        // From here on the block is the caller's, whatever the outcome.
        *pZVals = generated;
    }
    const double* levels = *pZVals;

    if (KeptResultMatches(levels, count))
        return m_kept->QueryInterface(IID_IMultiContours, reinterpret_cast<void**>(pContours));
    DropKeptResult();

    auto* result = new (std::nothrow) MultiContours(m_module);
    if (!result)
        return E_OUTOFMEMORY;
    vell::ComPtr<MultiContours> held(result);
    HRESULT hr = TraceLevels(*result, levels, count);
    if (SUCCEEDED(hr))
        hr = result->QueryInterface(IID_IMultiContours, reinterpret_cast<void**>(pContours));
    if (FAILED(hr))
        return hr;
    // The reference taken above is the one kept.
    m_kept = held.Detach();
    m_keptGridGeneration = m_grid.Generation();
    m_keptTicksGeneration = m_ticks.Generation();
    return S_OK;
}

HRESULT ContourSearch::TraceLevels(MultiContours& result, const double* levels, std::size_t count)
{
    try {
        std::vector<ContourLineArray> sets(count);
        if (GridHasCells()) {
            const Window window = WholeGrid();
            for (std::size_t k = 0; k < count; ++k) {
                const HRESULT hr = m_grid.TraceContours(window.x0, window.y0, window.x1, window.y1, levels[k], sets[k]);
                if (FAILED(hr))
                    return hr;
            }
        }
        result.Assign(std::vector<double>(levels, levels + count), std::move(sets));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

// Levels compare exactly: a result is reused only for the very levels it was traced for, and only
// while the grid and ticks are those it was traced on.
bool ContourSearch::KeptResultMatches(const double* levels, std::size_t count) const
{
    if (!m_kept || m_keptGridGeneration != m_grid.Generation() || m_keptTicksGeneration != m_ticks.Generation())
        return false;
    const std::vector<double>& kept = m_kept->Levels();
    return kept.size() == count && std::equal(kept.begin(), kept.end(), levels);
}

void ContourSearch::DropKeptResult()
{
    if (!m_kept)
        return;
    m_kept->Release();
    m_kept = nullptr;
}

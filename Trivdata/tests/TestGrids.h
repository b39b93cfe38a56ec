// Small grids and tick arrays built in code, and a scanned CachedMatrix over them.
#pragma once

#include "Trivdata/CachedMatrix.h"
#include "platform/com/HResult.h"
#include "platform/com/SafeArray.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

struct ArrayDeleter {
    void operator()(SAFEARRAY* psa) const { SafeArrayDestroy(psa); }
};
using ArrayPtr = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

// nY elements along the first dimension (Y, fastest in memory), nX along the second (X).
inline ArrayPtr MakeGrid(ULONG nX, ULONG nY, const std::function<double(ULONG ix, ULONG iy)>& value)
{
    SAFEARRAYBOUND bounds[] = {{nY, 0}, {nX, 0}};
    ArrayPtr grid(SafeArrayCreate(VT_R8, 2, bounds));
    void* data = nullptr;
    if (!grid || FAILED(SafeArrayAccessData(grid.get(), &data)))
        return nullptr;
    auto* values = static_cast<double*>(data);
    for (ULONG ix = 0; ix < nX; ++ix) {
        for (ULONG iy = 0; iy < nY; ++iy)
            values[std::size_t{ix} * nY + iy] = value(ix, iy);
    }
    SafeArrayUnaccessData(grid.get());
    return grid;
}

// A grid of `fill` with a few nodes set otherwise.
struct Node {
    ULONG ix;
    ULONG iy;
    double value;
};
inline ArrayPtr MakeGrid(ULONG nX, ULONG nY, double fill, const std::vector<Node>& nodes)
{
    return MakeGrid(nX, nY, [&](ULONG ix, ULONG iy) {
        for (const Node& node : nodes) {
            if (node.ix == ix && node.iy == iy)
                return node.value;
        }
        return fill;
    });
}

inline ArrayPtr MakeTicks(const std::vector<double>& ticks, LONG lowerBound = 0)
{
    ArrayPtr array(SafeArrayCreateVector(VT_R8, lowerBound, static_cast<ULONG>(ticks.size())));
    void* data = nullptr;
    if (!array || FAILED(SafeArrayAccessData(array.get(), &data)))
        return nullptr;
    std::copy(ticks.begin(), ticks.end(), static_cast<double*>(data));
    SafeArrayUnaccessData(array.get());
    return array;
}

// Stores a copy of `data` and rescans it, as the data object does when it receives new values.
inline HRESULT StoreAndRescan(CachedMatrix& grid, SAFEARRAY* data)
{
    HRESULT hr = grid.SetData(data);
    if (FAILED(hr))
        return hr;
    hr = grid.Lock();
    if (FAILED(hr))
        return hr;
    const HRESULT rescanned = grid.Rescan();
    hr = grid.Unlock();
    return FAILED(rescanned) ? rescanned : hr;
}

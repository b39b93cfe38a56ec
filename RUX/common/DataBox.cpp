/*
 * Computes axis extents, finiteness checks, a grid's finite value range and the vertices of a grid
 * of one column or one row.
 */
#include "RUX/common/DataBox.h"

#include <algorithm>
#include <cmath>

namespace rux {

double AxisExtent(double minimum, double maximum)
{
    const double width = maximum - minimum;
    // A width of 0, an infinite width or a NaN gives 1: bounds 3 and 3 scale by 1, bounds 2 and 7
    // by 5.
    if (width == 0.0 || !std::isfinite(width))
        return 1.0;
    return width;
}

bool IsFinite(const tagVertex& vertex)
{
    return std::isfinite(vertex.x) && std::isfinite(vertex.y) && std::isfinite(vertex.z);
}

GridRange FiniteGridRange(double** matrix, long width, long height)
{
    GridRange range;
    bool found = false;
    for (long i = 0; i < width; ++i)
        for (long j = 0; j < height; ++j) {
            const double value = matrix[i][j];
            if (!std::isfinite(value))
                continue;
            // The grid is read as matrix[column][row]; the first finite value sets both lo and hi,
            // so a grid with none keeps {0, 0}.
            range.lo = found ? std::min(range.lo, value) : value;
            range.hi = found ? std::max(range.hi, value) : value;
            found = true;
        }
    return range;
}

std::vector<tagVertex> ProfileVertices(double** matrix, long width, long height, double minX, double maxX,
                                       double minY, double maxY, double visibleMinX, double visibleMinY)
{
    // Evenly from the first to the last sample; a single sample sits at the start.
    const auto along = [](double lo, double hi, long k, long n) {
        return n > 1 ? lo + (hi - lo) * static_cast<double>(k) / static_cast<double>(n - 1) : lo;
    };
    std::vector<tagVertex> vertices;
    // A one-column grid runs along y at visibleMinX; a wider grid runs along x from row 0 at
    // visibleMinY. With 5 samples from 0 to 10, sample 2 sits at 5.
    if (width == 1) {
        for (long j = 0; j < height; ++j)
            vertices.push_back({visibleMinX, along(minY, maxY, j, height), matrix[0][j], 0});
        return vertices;
    }
    for (long i = 0; i < width; ++i)
        vertices.push_back({along(minX, maxX, i, width), visibleMinY, matrix[i][0], 0});
    return vertices;
}

} // namespace rux

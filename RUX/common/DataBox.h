// The data box both 3D views scale into a cube: the extent each axis is scaled by and the check that
// keeps non-finite numbers out of a camera.
#pragma once

#include "RUX/IVellDraw.h"

#include <cmath>
#include <span>
#include <vector>

namespace rux {

// The width an axis of the data box is scaled by: maximum - minimum, or one data unit for an axis
// without width (a one-column grid, a grid of equal values) or without a finite width, so the box
// keeps a finite scale on every axis.
double AxisExtent(double minimum, double maximum);

// Whether x, y and z are all finite (the colour is not a number).
bool IsFinite(const tagVertex& vertex);

template <class Number>
bool AllFinite(std::span<const Number> values)
{
    for (const Number value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

// The smallest and largest finite value of a grid of columns, {0, 0} when it has none. A value
// that is not a number is a hole in the surface, and must not take the whole grid's scale with it.
struct GridRange {
    double lo = 0;
    double hi = 0;
};
GridRange FiniteGridRange(double** matrix, long width, long height);

// The vertices a grid of one column or one row is drawn with: evenly from its first to its last
// row (column), at the visible minimum of the other axis.
std::vector<tagVertex> ProfileVertices(double** matrix, long width, long height, double minX, double maxX,
                                       double minY, double maxY, double visibleMinX, double visibleMinY);

} // namespace rux

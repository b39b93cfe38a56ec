// Small pieces of view geometry that the scene objects share: engine vertices, clamping into a data
// range, the hit rectangles of their parts and the text of their coordinates.
#pragma once

#include "RUX/IVellDraw.h"
#include "platform/base/CString.h"

#include <algorithm>

namespace trivista {

inline tagVertex Vertex(double x, double y, double z, ULONG colour = 0)
{
    return tagVertex{x, y, z, colour};
}

inline double Clamp(double value, double low, double high)
{
    return std::max(low, std::min(value, high));
}

// Rectangles hold their left and top edges, not their right and bottom ones.
inline bool Holds(int left, int top, int right, int bottom, int x, int y)
{
    return x >= left && x < right && y >= top && y < bottom;
}

// Up to three coordinates put into a printf format.
inline CString Printed(const char* format, double a, double b, double c = 0.0)
{
    CString text;
    text.Format(format, a, b, c);
    return text;
}

} // namespace trivista

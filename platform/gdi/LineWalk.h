// The pixels of one-pixel lines as every DC back end draws them, so that lines drawn on images, in
// memory DCs and on the toolkit's images cover the same pixels.
#pragma once

#include "platform/base/Geometry.h"

namespace vell::raster {

// The pixels of a one-pixel line from `from` to `to`, the end point left out as LineTo leaves it.
// `visit(x, y, step)` is called in order from the start for the pixels inside window only, so a
// line far longer than the surface costs what its visible part costs.
template <typename Visit>
void WalkLine(POINT from, POINT to, const RECT& window, Visit visit)
{
    const long long dx = static_cast<long long>(to.x) - from.x;
    const long long dy = static_cast<long long>(to.y) - from.y;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const long long major = xMajor ? dx : dy;
    const long long minor = xMajor ? dy : dx;
    const long long steps = major < 0 ? -major : major;
    if (steps == 0)
        return;
    const long long majorStart = xMajor ? from.x : from.y;
    const long long minorStart = xMajor ? from.y : from.x;
    const long long majorLow = xMajor ? window.left : window.top;
    const long long majorHigh = xMajor ? window.right : window.bottom;
    const int direction = major < 0 ? -1 : 1;
    // Steps whose major coordinate lies inside the window.
    long long first = direction > 0 ? majorLow - majorStart : majorStart - (majorHigh - 1);
    long long last = direction > 0 ? majorHigh - 1 - majorStart : majorStart - majorLow;
    first = first < 0 ? 0 : first;
    last = last > steps - 1 ? steps - 1 : last;
    if (first > last)
        return;
    // The minor coordinate rounded to nearest, halves away from the start, the same both ways:
    // |offset| = (2 i |minor| + steps) / (2 steps), kept as a quotient and a remainder that each
    // step advances by 2 |minor|, at most one more unit since the minor run is the shorter.
    const long long twiceMinor = 2 * (minor < 0 ? -minor : minor);
    const long long twiceSteps = 2 * steps;
    const __int128 start = static_cast<__int128>(2 * first) * (twiceMinor / 2) + steps;
    long long magnitude = static_cast<long long>(start / twiceSteps);
    long long remainder = static_cast<long long>(start % twiceSteps);
    const int minorDirection = minor < 0 ? -1 : 1;
    for (long long i = first; i <= last; ++i) {
        const long long m = majorStart + direction * i;
        const long long n = minorStart + minorDirection * magnitude;
        const long long x = xMajor ? m : n;
        const long long y = xMajor ? n : m;
        if (x >= window.left && x < window.right && y >= window.top && y < window.bottom)
            visit(static_cast<LONG>(x), static_cast<LONG>(y), i);
        remainder += twiceMinor;
        if (remainder >= twiceSteps) {
            remainder -= twiceSteps;
            ++magnitude;
        }
    }
}

} // namespace vell::raster

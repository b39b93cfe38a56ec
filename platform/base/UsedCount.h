// A count that a page, a method, a script or a stored record hands on (ticks per division, contour
// levels, ...) is kept exactly as given, so that it reads back and saves the same; where it sets how
// much is drawn or allocated, the use takes it bounded by what the screen or the file can show. Any
// int, and any 64-bit product of counts, goes in without overflow.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace vell {

// Longer than any window, printed page or exported picture the program draws, in device pixels.
constexpr int kMostPixelsAlong = 1 << 16;

// `count` up to `most`, `most` beyond it. Anything lower passes unchanged: what a use makes of no
// count or a negative one stays its own affair.
constexpr int BoundCount(long long count, int most)
{
    return static_cast<int>(std::clamp<long long>(count, std::numeric_limits<int>::min(), most));
}

// `count` within `least`..`most` (least <= most).
constexpr int BoundCount(long long count, int least, int most)
{
    return static_cast<int>(std::clamp<long long>(count, least, most));
}

// How many marks a stretch of `pixels` device pixels (either sign) shows at one per pixel: its whole
// pixels, at least 1, at most kMostPixelsAlong. A stretch that is not a number shows one.
inline int PixelsAlong(double pixels)
{
    const double length = std::fabs(pixels);
    if (std::isnan(length))
        return 1;
    if (length >= kMostPixelsAlong)
        return kMostPixelsAlong;
    return std::max(1, static_cast<int>(length));
}

} // namespace vell

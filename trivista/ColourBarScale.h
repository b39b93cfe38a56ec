// The Z colour bar beside the 2D view as a scale: the top of the bar stands for the highest z of a
// range, the bottom for the lowest. Markers and regions put their marks on it and take values from it.
#pragma once

#include "platform/gdi/GdiTypes.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace trivista {

// The pixel row of a value, truncated toward zero; none when the bar has no height or the range no
// extent in z, where every row would stand for every value.
inline std::optional<int> ColourBarRow(const RECT& bar, double minZ, double maxZ, double value)
{
    const int height = bar.bottom - bar.top;
    const double extent = maxZ - minZ;
    if (height <= 0 || extent == 0.0)
        return std::nullopt;
    const double offset = (maxZ - value) / extent * height;
    if (!std::isfinite(offset))
        return std::nullopt;
    // A value far outside the range (a point without z) stays far off the bar instead of overflowing.
    return bar.top + static_cast<int>(std::clamp(offset, -1.0e8, 1.0e8));
}

// The value a row stands for, without truncation; none where ColourBarRow has none.
inline std::optional<double> ColourBarValue(const RECT& bar, double minZ, double maxZ, int row)
{
    const int height = bar.bottom - bar.top;
    if (height <= 0 || maxZ - minZ == 0.0)
        return std::nullopt;
    return minZ + static_cast<double>(bar.bottom - row) * (maxZ - minZ) / height;
}

} // namespace trivista

// The rounding of automation's conversions from floating point: half to even (2.5 -> 2, 3.5 -> 4),
// which the variant conversions and the scripts' numbers share.
#pragma once

#include <cmath>

namespace vell {

inline double RoundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction < 0.5)
        return floor;
    if (fraction > 0.5)
        return floor + 1.0;
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

} // namespace vell

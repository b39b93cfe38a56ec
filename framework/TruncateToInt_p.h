// Truncation of a double toward zero into an int that stays defined for every value: bounds and
// values beyond the int range saturate (a bound of 1e12 means "no bound" to many owners), and a
// value that is not a number gives 0.
#pragma once

#include <climits>
#include <cmath>

namespace vell {

inline int TruncateToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace vell

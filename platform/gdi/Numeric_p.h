// Narrowing that the drawing code needs wherever coordinates are computed in wider types.
#pragma once

#include "platform/base/WinTypes.h"

#include <algorithm>
#include <limits>

namespace vell {

inline LONG ClampToLong(long long value)
{
    return static_cast<LONG>(
        std::clamp<long long>(value, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

} // namespace vell

// Rectangles in GoogleTest messages as their coordinates rather than their bytes.
#pragma once

#include "platform/base/Geometry.h"

#include <ostream>

inline void PrintTo(const CRect& rect, std::ostream* out)
{
    *out << "(" << rect.left << ", " << rect.top << ")-(" << rect.right << ", " << rect.bottom << ")";
}

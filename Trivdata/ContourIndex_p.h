// Index checks shared by the contour result objects: interface indices are signed 32-bit, the
// stored collections are sized in size_t.
#pragma once

#include "platform/base/WinTypes.h"

#include <cstddef>

namespace vell {

inline bool IndexInRange(LONG index, std::size_t size)
{
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

inline LONG CountAsLong(std::size_t size)
{
    return static_cast<LONG>(size);
}

} // namespace vell

// The lines a contour search produces, shared by the grid that traces them and the result objects
// that hand them out.
#pragma once

#include "Trivdata/tagDCOORD.h"

#include <vector>

// One line in tracing order. A closed line repeats its first point at the end; an open one runs
// from one side of the searched window to another.
using ContourLine = std::vector<tagDCOORD>;
// The lines of one level, in the order the search found them.
using ContourLineArray = std::vector<ContourLine>;

// Where a test clicks to hit a link: the middle of its longest straight piece, clear of the ports at
// its ends.
#pragma once

#include "framework/CDS_Link.h"
#include "platform/base/Geometry.h"

#include <cstdlib>
#include <vector>

namespace vell::test {

// In layout units; (0, 0) for a link without a route.
inline CPoint PointOnLink(CDS_Link& link)
{
    // The route is made when the link is measured or drawn.
    link.GetBoundingRect();
    const std::vector<CPoint>& points = link.GetPoints();
    CPoint middle;
    int longest = 0;
    for (size_t index = 0; index + 1 < points.size(); ++index) {
        const CSize piece = points[index + 1] - points[index];
        const int length = std::abs(piece.cx) + std::abs(piece.cy);
        if (length > longest) {
            longest = length;
            middle = CPoint((points[index].x + points[index + 1].x) / 2, (points[index].y + points[index + 1].y) / 2);
        }
    }
    return middle;
}

} // namespace vell::test

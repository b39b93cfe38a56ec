#include "RUX/common/DataBox.h"

#include <cmath>

namespace rux {

double AxisExtent(double minimum, double maximum)
{
    const double width = maximum - minimum;
    if (width == 0.0 || !std::isfinite(width))
        return 1.0;
    return width;
}

bool IsFinite(const tagVertex& vertex)
{
    return std::isfinite(vertex.x) && std::isfinite(vertex.y) && std::isfinite(vertex.z);
}

} // namespace rux

/*
 * Sets both data ranges together, checks all four corners for finite numbers, and widens matrices
 * to double.
 */
#include "RUX/common/ViewCamera.h"

#include "RUX/common/DataBox.h"

namespace rux {

void Ranges3D::Set(const tagVertex& minimum, const tagVertex& maximum)
{
    dataMin = visibleMin = minimum;
    dataMax = visibleMax = maximum;
}

bool Ranges3D::Finite() const
{
    return IsFinite(dataMin) && IsFinite(dataMax) && IsFinite(visibleMin) && IsFinite(visibleMax);
}

space::Matrix<double> Widened(const space::Matrix<float>& m)
{
    space::Matrix<double> wide{};
    for (std::size_t i = 0; i < 16; ++i)
        wide[i] = m[i];
    return wide;
}

} // namespace rux

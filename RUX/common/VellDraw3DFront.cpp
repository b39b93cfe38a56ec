#include "RUX/common/VellDraw3DFront.h"

#include "RUX/common/DataBox.h"

namespace rux {

HRESULT VellDraw3DFront::GetDataRange(tagVertex* minvertex, tagVertex* maxvertex)
{
    if (minvertex)
        *minvertex = m_dataMin;
    if (maxvertex)
        *maxvertex = m_dataMax;
    return S_OK;
}

HRESULT VellDraw3DFront::GetVisibleRange(tagVertex* minvertex, tagVertex* maxvertex)
{
    if (minvertex)
        *minvertex = m_visibleMin;
    if (maxvertex)
        *maxvertex = m_visibleMax;
    return S_OK;
}

HRESULT VellDraw3DFront::ToggleGrid(int bShow)
{
    m_gridOn = bShow != 0;
    return S_OK;
}

HRESULT VellDraw3DFront::NearestPoint(tagPOINT screen, tagVertex start, tagVertex end, tagVertex* vertex)
{
    if (!vertex)
        return E_POINTER;
    *vertex = start;
    const auto ray = PickRayInData(screen);
    if (!ray)
        return S_OK;
    const auto closest =
        space::ClosestPointOnLine(ray->nearPoint, ray->farPoint, {start.x, start.y, start.z}, {end.x, end.y, end.z});
    if (closest)
        *vertex = {closest->x, closest->y, closest->z, 0};
    return S_OK;
}

void VellDraw3DFront::ResetRanges()
{
    SetRanges({0, 0, 0, 0xFFFFFF}, {1, 1, 1, 0xFFFFFF});
}

void VellDraw3DFront::SetRanges(const tagVertex& minimum, const tagVertex& maximum)
{
    m_dataMin = m_visibleMin = minimum;
    m_dataMax = m_visibleMax = maximum;
}

bool VellDraw3DFront::RangesFinite() const
{
    return IsFinite(m_dataMin) && IsFinite(m_dataMax) && IsFinite(m_visibleMin) && IsFinite(m_visibleMax);
}

} // namespace rux

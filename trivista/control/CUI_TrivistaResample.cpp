// External resampling: the control asks its container, through the Resample event, to recompute the
// data of the range the user marked with a selected region or by zooming.
#include "trivista/control/CUI_TrivistaCtrl.h"

#include "trivista/CGD_Region.h"

#include <algorithm>
#include <cmath>

namespace trivista {

namespace {

// The engines hand the ranges back through their own arithmetic (the 2D side derives its visible
// range from the viewport), so an unzoomed view can differ from the data range in the last bits. A
// billionth of the axis's scale is far below any zoom the mouse can make (one pixel of a view ten
// thousand pixels wide is a ten-thousandth) and far above the rounding of a few double operations.
constexpr double kRangeTolerance = 1e-9;

bool SameEnd(double data, double visible, double scale)
{
    return std::fabs(data - visible) <= kRangeTolerance * scale;
}

// All four ends of the x/y box agree, each within the tolerance of its axis's span or magnitude.
bool SameRange(const tagVertex& dataMin, const tagVertex& dataMax, const tagVertex& visibleMin,
               const tagVertex& visibleMax)
{
    const double xScale = std::max({std::fabs(dataMax.x - dataMin.x), std::fabs(dataMin.x), std::fabs(dataMax.x)});
    const double yScale = std::max({std::fabs(dataMax.y - dataMin.y), std::fabs(dataMin.y), std::fabs(dataMax.y)});
    return SameEnd(dataMin.x, visibleMin.x, xScale) && SameEnd(dataMax.x, visibleMax.x, xScale)
           && SameEnd(dataMin.y, visibleMin.y, yScale) && SameEnd(dataMax.y, visibleMax.y, yScale);
}

} // namespace

void CUI_TrivistaCtrl::OnExternalResampling()
{
    bool anyRegion = false;
    for (CGD_Object* object = m_ObjectManager.FindObject("CGD_Region"); object;
         object = m_ObjectManager.FindNextObject("CGD_Region", object)) {
        anyRegion = true;
        if (!object->m_bSelected)
            continue;
        // The corners as stored: a region not yet ordered gives xmin > xmax, and the container sees it so.
        auto* region = static_cast<CGD_Region*>(object);
        FireResample(region->GetX(), region->m_x2, region->GetY(), region->m_y2);
        return;
    }
    if (anyRegion) {
        ::MessageBox(GetSafeHwnd(), kResampleNoRangeText, nullptr, MB_OK);
        return;
    }

    // The ranges of the view in use; an engine side that is missing or cannot give them leaves no range.
    tagVertex dataMin{};
    tagVertex dataMax{};
    tagVertex visibleMin{};
    tagVertex visibleMax{};
    HRESULT hr = E_NOINTERFACE;
    if (m_nViewMode == 0 && m_Engine.Draw2D()) {
        hr = m_Engine.Draw2D()->GetDataRange(&dataMin, &dataMax);
        if (SUCCEEDED(hr))
            hr = m_Engine.Draw2D()->GetVisibleRange(&visibleMin, &visibleMax);
    } else if (m_nViewMode != 0 && m_Engine.Draw3D()) {
        hr = m_Engine.Draw3D()->GetDataRange(&dataMin, &dataMax);
        if (SUCCEEDED(hr))
            hr = m_Engine.Draw3D()->GetVisibleRange(&visibleMin, &visibleMax);
    }
    if (FAILED(hr)) {
        ::MessageBox(GetSafeHwnd(), kResampleNoRangeText, nullptr, MB_OK);
        return;
    }
    if (SameRange(dataMin, dataMax, visibleMin, visibleMax)
        && ::MessageBox(GetSafeHwnd(), kResampleIdenticalText, nullptr, MB_YESNO) != IDYES) {
        ::MessageBox(GetSafeHwnd(), kResampleNoRangeText, nullptr, MB_OK);
        return;
    }
    FireResample(visibleMin.x, visibleMax.x, visibleMin.y, visibleMax.y);
}

} // namespace trivista

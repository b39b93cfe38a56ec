/*
 * Zooms by replacing the scroll view's mapping with an anisotropic one whose viewport extents are
 * scaled by the level. Every level change except a reset by SetZoomMode goes through ZoomAbout,
 * which clamps to the limits, recalculates the device sizes, scrolls a logical point to the
 * window's middle and calls ZoomLevelChanged. ScrollMapping overrides the base mapping, and
 * OnPrepareDC copies its extents onto screen device contexts. The fit level is computed from the
 * unzoomed base mapping and the client size.
 */
#include "platform/qt/SECZoomView.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// The zoomed mapping's extents carry the level in thousandths.
constexpr int kZoomPrecision = 1000;

int ScaledExtent(int extent, float level)
{
    // The extent is scaled by 1000 so that three decimals of the level survive in an integer:
    // extent 1 at level 1.5 gives 1500 against a window extent of 1000. A result that rounds to 0
    // becomes -1 or 1, keeping the sign and a non-zero extent.
    const long scaled = std::lround(static_cast<double>(extent) * kZoomPrecision * level);
    if (scaled == 0)
        return extent < 0 ? -1 : 1;
    return static_cast<int>(scaled);
}

} // namespace

IMPLEMENT_DYNAMIC(SECZoomView, CScrollView)

SECZoomView::SECZoomView() = default;

SECZoomView::~SECZoomView() = default;

vell::CoordinateMapping SECZoomView::ScrollMapping() const
{
    const vell::CoordinateMapping base = CScrollView::ScrollMapping();
    if (m_zoomMode == SEC_ZOOMOFF)
        return base;
    vell::CoordinateMapping zoomed;
    zoomed.SetMapMode(MM_ANISOTROPIC);
    // The ratio of viewport to window extent becomes the base ratio times the level: base extents
    // 1 and 1 at level 2 give 1000 and 2000.
    zoomed.SetWindowExt(base.WindowExt().cx * kZoomPrecision, base.WindowExt().cy * kZoomPrecision);
    zoomed.SetViewportExt(ScaledExtent(base.ViewportExt().cx, m_fZoomScale),
                          ScaledExtent(base.ViewportExt().cy, m_fZoomScale));
    return zoomed;
}

void SECZoomView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    CScrollView::OnPrepareDC(pDC, pInfo);
    // A printout keeps the page's own scale.
    if (!pDC || m_nMapMode == 0 || pDC->IsPrinting() || m_zoomMode == SEC_ZOOMOFF)
        return;
    const vell::CoordinateMapping mapping = ScrollMapping();
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(mapping.WindowExt());
    pDC->SetViewportExt(mapping.ViewportExt());
}

void SECZoomView::SetZoomMode(UINT zoomMode)
{
    m_zoomMode = zoomMode;
    // m_zoomMode is set before the call because ZoomFit does nothing outside the fit mode.
    if (zoomMode == SEC_ZOOMFIT) {
        ZoomFit();
        return;
    }
    // The level is reset directly because ZoomAbout refuses every request in the off mode.
    if (zoomMode == SEC_ZOOMOFF && m_fZoomScale != 1.0f) {
        m_fZoomScale = 1.0f;
        RecalcDeviceSizes();
        if (GetSafeHwnd())
            Invalidate(TRUE);
        ZoomLevelChanged();
    }
}

void SECZoomView::SetZoomMinMax(float fMin, float fMax)
{
    // The limits may be passed in either order: (4, 0.5) gives a minimum of 0.5 and a maximum of
    // 4.
    m_fZoomMin = std::min(fMin, fMax);
    m_fZoomMax = std::max(fMin, fMax);
    if (m_fZoomScale < m_fZoomMin || m_fZoomScale > m_fZoomMax)
        SetZoomLevel(std::clamp(m_fZoomScale, m_fZoomMin, m_fZoomMax));
}

void SECZoomView::SetZoomMinMaxPercent(int nMin, int nMax)
{
    SetZoomMinMax(static_cast<float>(nMin) / 100.0f, static_cast<float>(nMax) / 100.0f);
}

void SECZoomView::SetZoomLevel(float fNewLevel)
{
    ZoomAbout(fNewLevel, WindowCenter());
}

void SECZoomView::ZoomIn(CRect* pRect, float fZoomInFactor)
{
    ZoomAbout(m_fZoomScale * fZoomInFactor, pRect ? pRect->CenterPoint() : WindowCenter());
}

void SECZoomView::ZoomOut(CRect* pRect, float fZoomOutFactor)
{
    // A factor of zero or below is ignored instead of being divided by. A non-positive ZoomIn
    // factor is rejected later by ZoomAbout.
    if (fZoomOutFactor <= 0.0f)
        return;
    ZoomAbout(m_fZoomScale / fZoomOutFactor, pRect ? pRect->CenterPoint() : WindowCenter());
}

void SECZoomView::ZoomPercent(int nPercent, CPoint* pCenter)
{
    ZoomAbout(static_cast<float>(nPercent) / 100.0f, pCenter ? *pCenter : WindowCenter());
}

void SECZoomView::ZoomToFitOnce()
{
    if (GetZoomMode() != SEC_ZOOMFIT)
        SetZoomMode(SEC_ZOOMFIT);
    Invalidate(TRUE);
    // Back in the normal mode, the level just fitted is kept, and later resizes no longer refit.
    SetZoomMode(SEC_ZOOMNORMAL);
}

void SECZoomView::ZoomToRect(CRect rectLogical)
{
    rectLogical.NormalizeRect();
    // The rectangle is measured with the unzoomed mapping, so the level is client size over device
    // size. With 200×100 device pixels in an 800×300 client, the level is min(4, 3) = 3. A zero
    // dimension is left out of the minimum.
    const CSize device = CScrollView::ScrollMapping().ToDevice(rectLogical.Size());
    const int width = std::abs(device.cx);
    const int height = std::abs(device.cy);
    if (!GetSafeHwnd() || (width == 0 && height == 0))
        return;
    CRect client;
    GetClientRect(&client);
    float level = std::numeric_limits<float>::max();
    if (width > 0)
        level = std::min(level, static_cast<float>(client.Width()) / static_cast<float>(width));
    if (height > 0)
        level = std::min(level, static_cast<float>(client.Height()) / static_cast<float>(height));
    ZoomAbout(level, rectLogical.CenterPoint());
}

void SECZoomView::ZoomFit()
{
    if (m_zoomMode != SEC_ZOOMFIT || !GetSafeHwnd())
        return;
    const float level = FitLevel();
    if (level <= 0.0f)
        return;
    // The fit is centred on the middle of the whole logical scroll area.
    ZoomAbout(level, CPoint(m_totalLog.cx / 2, m_totalLog.cy / 2));
}

void SECZoomView::ZoomLevelChanged() {}

void SECZoomView::ZoomOutOfRange(BOOL, float) {}

void SECZoomView::OnSize(UINT nType, int cx, int cy)
{
    CScrollView::OnSize(nType, cx, cy);
    // The view refits only when the fit level really changed, so a resize that keeps the level
    // neither scrolls nor repaints.
    if (m_zoomMode == SEC_ZOOMFIT && FitLevel() != m_fZoomScale)
        ZoomFit();
}

float SECZoomView::FitLevel() const
{
    // The unzoomed mapping makes the result a level relative to 1.0. For a 500-pixel window and a
    // 300-pixel area, 1.6667 floors to 1.666.
    const CSize total = CScrollView::ScrollMapping().ToDevice(m_totalLog);
    if (total.cx == 0 || total.cy == 0)
        return 0.0f;
    const CSize window = ClientSizeWithoutBars();
    const double level = std::min(static_cast<double>(window.cx) / std::abs(total.cx),
                                  static_cast<double>(window.cy) / std::abs(total.cy));
    // Rounded down to the mapping's precision, so the fitted area never outgrows the window.
    return static_cast<float>(std::floor(level * kZoomPrecision) / kZoomPrecision);
}

CPoint SECZoomView::WindowCenter() const
{
    // Without a window, the middle of the scroll area stands in.
    if (!GetSafeHwnd())
        return CPoint(m_totalLog.cx / 2, m_totalLog.cy / 2);
    CRect client;
    GetClientRect(&client);
    // The device point is converted with the zoomed mapping, so the result is in the logical units
    // OnDraw uses.
    const CPoint device = GetDeviceScrollPosition() + CPoint(client.Width() / 2, client.Height() / 2);
    return ScrollMapping().ToLogical(device);
}

void SECZoomView::ZoomAbout(float fLevel, CPoint center)
{
    // Writing the test as !(fLevel > 0) also rejects NaN.
    if (m_zoomMode == SEC_ZOOMOFF || !(fLevel > 0.0f))
        return;
    if (fLevel < m_fZoomMin) {
        ZoomOutOfRange(TRUE, fLevel);
        fLevel = m_fZoomMin;
    } else if (fLevel > m_fZoomMax) {
        ZoomOutOfRange(FALSE, fLevel);
        fLevel = m_fZoomMax;
    }
    m_fZoomScale = fLevel;
    RecalcDeviceSizes();
    if (GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        // The centre is converted with the new level's mapping. A centre at device (1000, 600) in
        // a 400×300 client scrolls to (800, 450).
        const CPoint device = ScrollMapping().ToDevice(center);
        ScrollToDevicePosition(device - CSize(client.Width() / 2, client.Height() / 2));
        Invalidate(TRUE);
    }
    ZoomLevelChanged();
}

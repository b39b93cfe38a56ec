#include "RUX/common/EngineBase.h"

#include "RUX/common/ViewRectMath.h"

#include "platform/gdi/VirtualWindow.h"

namespace rux {

HRESULT ViewportRange(IVellDrawCanvas* canvas, bool front, tagVertex* minvertex, tagVertex* maxvertex)
{
    if (!minvertex || !maxvertex)
        return E_POINTER;
    if (!canvas)
        return E_UNEXPECTED;
    IVellDrawViewport* world = nullptr;
    canvas->GetWorldViewport(&world);
    if (!world)
        return E_UNEXPECTED;
    tagDoubleRect r{};
    front ? world->GetFrontRect(&r) : world->GetBackRect(&r);
    minvertex->x = r.left;
    minvertex->y = r.bottom;
    maxvertex->x = r.right;
    maxvertex->y = r.top;
    return S_OK;
}

EngineBase::~EngineBase() = default;

void EngineBase::ReadWindowRect()
{
    if (!m_fixedSize)
        GetWindowRect(m_window, &m_windowRect);
}

SIZE EngineBase::PlotArea() const
{
    return PlotAreaSize(m_windowRect.right - m_windowRect.left, m_windowRect.bottom - m_windowRect.top,
                        m_screenOffsets);
}

HRESULT EngineBase::GetDataRange(tagVertex* minvertex, tagVertex* maxvertex)
{
    if (!minvertex || !maxvertex)
        return E_POINTER;
    *minvertex = {m_dataRange.left, m_dataRange.bottom, 0.0, 0xFFFFFFFF};
    *maxvertex = {m_dataRange.right, m_dataRange.top, m_surface ? 0.0 : 1.0, 0xFFFFFFFF};
    return S_OK;
}

HRESULT EngineBase::GetViewRect(tagVertex* beginvertex, tagVertex* endVertex)
{
    if (!beginvertex || !endVertex)
        return E_POINTER;
    if (!m_surface) {
        beginvertex->x = 0.0;
        beginvertex->y = 1.0;
        endVertex->x = 1.0;
        endVertex->y = 0.0;
        return S_OK;
    }
    beginvertex->x = m_visibleRange.left;
    beginvertex->y = m_visibleRange.top;
    endVertex->x = m_visibleRange.right;
    endVertex->y = m_visibleRange.bottom;
    return S_OK;
}

HRESULT EngineBase::DestroySurface()
{
    if (!m_surface)
        return S_OK;
    const HRESULT result = m_surface->DestroySurface();
    m_surface.Reset();
    return result;
}

HRESULT EngineBase::GetScreenOffset(tagRECT* retRect)
{
    if (retRect)
        *retRect = m_screenOffsets;
    return S_OK;
}

HRESULT EngineBase::ShowSurface(ULONG flag)
{
    m_showSurface = flag != 0;
    return S_OK;
}

HRESULT EngineBase::SetDataRange(tagVertex minvertex, tagVertex maxvertex)
{
    m_dataRange = NormalisedRect(minvertex, maxvertex);
    return S_OK;
}

} // namespace rux

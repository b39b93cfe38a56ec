/*
 * Hands out the world viewport and reads its front and back rectangles, adding each viewport
 * call's result into m_status.
 */
#include "RUX/common/CanvasBase.h"

namespace rux {

CanvasBase::~CanvasBase() = default;

HRESULT CanvasBase::GetWorldViewport(IVellDrawViewport** pretViewport)
{
    if (!pretViewport)
        return E_POINTER;
    *pretViewport = m_worldViewport.get();
    return S_OK;
}

tagDoubleRect CanvasBase::Front()
{
    tagDoubleRect front{1.0, 0.0, 0.0, 1.0};
    // Results are summed into m_status rather than combined.
    if (m_worldViewport)
        m_status += m_worldViewport->GetFrontRect(&front);
    return front;
}

tagDoubleRect CanvasBase::Back()
{
    tagDoubleRect back{1.0, 0.0, 0.0, 1.0};
    if (m_worldViewport)
        m_status += m_worldViewport->GetBackRect(&back);
    return back;
}

} // namespace rux

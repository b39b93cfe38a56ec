/*
 * Stores the front and back data rectangles; setting never fails, and each getter copies its
 * rectangle out or returns E_POINTER for a null destination.
 */
#include "RUX/common/VellDrawViewport.h"

namespace rux {

HRESULT VellDrawViewport::SetFrontRect(tagDoubleRect frontrect)
{
    m_front = frontrect;
    return S_OK;
}

HRESULT VellDrawViewport::SetBackRect(tagDoubleRect backrect)
{
    m_back = backrect;
    return S_OK;
}

HRESULT VellDrawViewport::GetFrontRect(tagDoubleRect* frontrect)
{
    if (!frontrect)
        return E_POINTER;
    *frontrect = m_front;
    return S_OK;
}

HRESULT VellDrawViewport::GetBackRect(tagDoubleRect* backrect)
{
    if (!backrect)
        return E_POINTER;
    *backrect = m_back;
    return S_OK;
}

} // namespace rux

/*
 * Stores palettes for the skeleton 2D and 3D sides; both share HoldPalette.
 */
#include "RUX/common/SideSkeletons.h"

namespace rux {

namespace {

HRESULT HoldPalette(IUnknown* palette, vell::ComPtr<IVellDrawPalette>& held)
{
    if (!palette) {
        held.Reset();
        return S_OK;
    }
    return palette->QueryInterface(IID_IVellDrawPalette, held.ReleaseAndGetVoidAddressOf());
}

} // namespace

HRESULT Draw2DSkeleton::SetPalette(IUnknown* pPalette)
{
    return HoldPalette(pPalette, m_palette);
}

HRESULT Draw3DSkeleton::SetPalette(IUnknown* pPalette)
{
    return HoldPalette(pPalette, m_palette);
}

} // namespace rux

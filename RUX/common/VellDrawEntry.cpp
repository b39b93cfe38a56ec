/*
 * Builds and holds an engine server's 2D side, 3D side and palette through the creators in
 * EngineParts. Initialize creates all three into locals and moves them into the members only after
 * every creation and the default ramp have succeeded, then hands the palette to both sides.
 * SetPalette changes the colours and hands the palette on again. The getters give out the held
 * sides with a new reference each, and the destructor releases the sides before the palette.
 */
#include "RUX/common/VellDrawEntry.h"

#include "RUX/common/CombinedResult.h"

namespace rux {

namespace {

// Stores a new object without a reference in a holder, which takes the first one.
template <class Interface, class Create>
HRESULT CreateHeld(vell::ServerModule& module, Create create, vell::ComPtr<Interface>& held)
{
    // The creator returns the object without a reference; the ComPtr built from it below takes the
    // first one.
    Interface* object = nullptr;
    const HRESULT hr = create(module, &object);
    // A creator reporting success but leaving the object null still counts as failure, reported as
    // E_OUTOFMEMORY.
    if (FAILED(hr) || !object)
        return FAILED(hr) ? hr : E_OUTOFMEMORY;
    held = vell::ComPtr<Interface>(object);
    return S_OK;
}

template <class Interface>
HRESULT HandOut(const vell::ComPtr<Interface>& side, Interface** out)
{
    // A side not yet created comes out as null with S_OK; a side that exists gains a reference the
    // caller must release.
    if (!out)
        return E_POINTER;
    *out = side.get();
    if (*out)
        (*out)->AddRef();
    return S_OK;
}

} // namespace

VellDrawEntry::VellDrawEntry(vell::ServerModule& module, const EngineParts& parts)
    : ServerObject(module), m_parts(parts)
{
}

VellDrawEntry::~VellDrawEntry()
{
    // The sides go before the palette they hold.
    m_draw2D.Reset();
    m_draw3D.Reset();
    m_palette.Reset();
}

HRESULT VellDrawEntry::EnumDrivers(ULONG)
{
    return S_OK;
}

HRESULT VellDrawEntry::SetActiveMode(ULONG flag)
{
    // Forwards to EnumDrivers, so it answers S_OK for any flag.
    return EnumDrivers(flag);
}

HRESULT VellDrawEntry::Initialize()
{
    vell::ComPtr<IVellDraw2D> draw2D;
    vell::ComPtr<IVellDraw3D> draw3D;
    vell::ComPtr<IVellDrawPalette> palette;
    // Each step runs only if the one before succeeded, so the first failure is the answer and
    // later objects are never created.
    HRESULT hr = CreateHeld(Module(), m_parts.create2D, draw2D);
    if (SUCCEEDED(hr))
        hr = CreateHeld(Module(), m_parts.create3D, draw3D);
    if (SUCCEEDED(hr))
        hr = CreateHeld(Module(), m_parts.createPalette, palette);
    if (SUCCEEDED(hr))
        hr = palette->CreatePalette();
    if (FAILED(hr))
        return hr;
    // Only reached when all three exist and the ramp is filled, so a failed Initialize never
    // leaves a mix of old and new objects.
    m_draw2D = std::move(draw2D);
    m_draw3D = std::move(draw3D);
    m_palette = std::move(palette);
    return HandPaletteToSides();
}

HRESULT VellDrawEntry::SetPalette(ULONG* pColors, ULONG number)
{
    if (!m_palette || !pColors)
        return E_FAIL;
    const HRESULT hr = m_palette->SetPalette(pColors, number);
    if (FAILED(hr))
        return hr;
    return HandPaletteToSides();
}

HRESULT VellDrawEntry::HandPaletteToSides()
{
    // Each side takes the table again, which the change has replaced.
    return CombinedResult{m_draw2D->SetPalette(m_palette.get()), m_draw3D->SetPalette(m_palette.get())};
}

HRESULT VellDrawEntry::GetVellDraw2D(IVellDraw2D** pVellDraw2D)
{
    return HandOut(m_draw2D, pVellDraw2D);
}

HRESULT VellDrawEntry::GetVellDraw3D(IVellDraw3D** pVellDraw3D)
{
    return HandOut(m_draw3D, pVellDraw3D);
}

HRESULT VellDrawEntry::Shutdown()
{
    // The sides' own results are not looked at, so Shutdown answers S_OK whatever they return.
    if (m_draw2D)
        m_draw2D->Shutdown();
    if (m_draw3D)
        m_draw3D->Shutdown();
    return S_OK;
}

} // namespace rux

/*
 * Builds the Drawlet server from three static tables: the one module object, a registration list
 * of eight classes and a creatable list of five. It bundles them with the type library into
 * kServer. Module() and Server() return these same objects. GetClassObject hands every
 * class-object request to rux::GetEngineClassObject together with kServer, so the creatable list
 * decides which class identifiers yield a class object.
 */
#include "RUX/Drawlet/DrawletServer.h"

namespace drawlet {

namespace {

// The single module instance: kServer refers to it and Module() returns it.
vell::ServerModule g_module;

constexpr rux::EngineClass kClasses[] = {
    {CLSID_CGD_DirectDraw, "CGD_DirectDraw Class", "Drawlet.CGD_DirectDraw.1", "Drawlet.CGD_DirectDraw", nullptr, true},
    {CLSID_GD_DirectDrawCanvas, "GD_DirectDrawCanvas Class", "Drawlet.GD_DirectDrawCanvas.1",
     "Drawlet.GD_DirectDrawCanvas", "both", false},
    {CLSID_GD_DirectDrawSurface, "GD_DirectDrawSurface Class", "Drawlet.GD_DirectDrawSurface.1",
     "Drawlet.GD_DirectDrawSurface", "both", false},
    {CLSID_GD_DirectDrawPalette, "GD_DirectDrawPalette Class", "Drawlet.GD_DirectDrawPalette.1",
     "Drawlet.GD_DirectDrawPalette", "both", false},
    {CLSID_GD_DirectDrawViewport, "GD_DirectDrawViewport Class", "Drawlet.GD_DirectDrawViewport.1",
     "Drawlet.GD_DirectDrawViewport", "both", false},
    {CLSID_GD_VellDraw, "GD_VellDraw Class", "Drawlet.GD_VellDraw.1", "Drawlet.GD_VellDraw", nullptr, true},
    {CLSID_GD_VellDraw2D, "GD_VellDraw2D Class", "Drawlet.GD_VellDraw2D.1", "Drawlet.GD_VellDraw2D", "both", false},
    {CLSID_GD_VellDraw3D, "GD_VellDraw3D Class", "Drawlet.GD_VellDraw3D.1", "Drawlet.GD_VellDraw3D", "both", false},
};

// CGD_DirectDraw, GD_DirectDrawCanvas and GD_DirectDrawSurface are registered but absent here, so
// GetClassObject gives no class object for them.
constexpr rux::CreatableClass kCreatable[] = {
    rux::Creatable<GD_VellDraw>(CLSID_GD_VellDraw),
    rux::Creatable<GD_VellDraw2D>(CLSID_GD_VellDraw2D),
    rux::Creatable<GD_VellDraw3D>(CLSID_GD_VellDraw3D),
    rux::Creatable<GD_DirectDrawPalette>(CLSID_GD_DirectDrawPalette),
    rux::Creatable<GD_DirectDrawViewport>(CLSID_GD_DirectDrawViewport),
};

constexpr rux::EngineServer kServer{LIBID_DRAWLETLib, "Drawlet 1.0 Type Library", "DirectX",
                                    CLSID_GD_VellDraw, kClasses, g_module, kCreatable};

} // namespace

vell::ServerModule& Module()
{
    return g_module;
}

const rux::EngineServer& Server()
{
    return kServer;
}

// The entry object is given the 2D, 3D and palette classes as its parts.
GD_VellDraw::GD_VellDraw(vell::ServerModule& module)
    : VellDrawEntry(module, rux::kEnginePartsOf<GD_VellDraw2D, GD_VellDraw3D, GD_DirectDrawPalette>)
{
}

HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    return rux::GetEngineClassObject(kServer, clsid, riid, object);
}

} // namespace drawlet

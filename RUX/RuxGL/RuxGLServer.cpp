/*
 * Describes the RuxGL server to the shared engine code: one table lists eight registered classes
 * with their names, version-independent names and id, and a second lists the five that can
 * actually be created. Both tables, the type library and the module are gathered into one constant
 * description. Module, Server and GetClassObject all hand out that same description or its module.
 */
#include "RUX/RuxGL/RuxGLServer.h"

namespace ruxgl {

namespace {

// The one module object, reached through Module() and through the server description.
vell::ServerModule g_module;

constexpr rux::EngineClass kClasses[] = {
    {CLSID_GD_VellDraw, "GD_VellDraw Class", "RuxGL.VellDraw.1", "RuxGL.VellDraw", nullptr, true},
    {CLSID_GD_VellDraw2D, "GD_VellDraw2D Class", "RuxGL.VellDraw2D.1", "RuxGL.VellDraw2D", nullptr, true},
    {CLSID_GD_VellDraw3D, "GD_VellDraw3D Class", "RuxGL.VellDraw3D.1", "RuxGL.VellDraw3D", nullptr, true},
    {CLSID_GD_OpenGLEngine, "GD_OpenGLEngine Class", "RuxGL.GD_OpenGLEngine.1", "RuxGL.GD_OpenGLEngine", nullptr, true},
    {CLSID_GD_OpenGLCanvas, "GD_OpenGLCanvas Class", "RuxGL.GD_OpenGLCanvas.1", "RuxGL.GD_OpenGLCanvas", nullptr, true},
    {CLSID_GD_OpenGLPalette, "GD_OpenGLPalette Class", "RuxGL.GD_OpenGLPalette.1", "RuxGL.GD_OpenGLPalette", nullptr,
     true},
    {CLSID_GD_OpenGLViewport, "GD_OpenGLViewport Class", "RuxGL.GD_OpenGLViewport.1", "RuxGL.GD_OpenGLViewport",
     nullptr, true},
    {CLSID_GD_OpenGLSurface, "GD_OpenGLSurface Class", "RuxGL.GD_OpenGLSurface.1", "RuxGL.GD_OpenGLSurface", nullptr,
     true},
};

// Only these five classes have a factory; the other registered ids get no creatable entry here.
constexpr rux::CreatableClass kCreatable[] = {
    rux::Creatable<GD_VellDraw>(CLSID_GD_VellDraw),
    rux::Creatable<GD_VellDraw2D>(CLSID_GD_VellDraw2D),
    rux::Creatable<GD_VellDraw3D>(CLSID_GD_VellDraw3D),
    rux::Creatable<GD_OpenGLPalette>(CLSID_GD_OpenGLPalette),
    rux::Creatable<GD_OpenGLViewport>(CLSID_GD_OpenGLViewport),
};

constexpr rux::EngineServer kServer{LIBID_RUXGLLib, "RuxGL 1.0 Type Library", "OpenGL",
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

// The entry object is built from the 2D view, the 3D view and the palette.
GD_VellDraw::GD_VellDraw(vell::ServerModule& module)
    : VellDrawEntry(module, rux::kEnginePartsOf<GD_VellDraw2D, GD_VellDraw3D, GD_OpenGLPalette>)
{
}

HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object)
{
    // Class objects are served from the same description used for registration.
    return rux::GetEngineClassObject(kServer, clsid, riid, object);
}

} // namespace ruxgl

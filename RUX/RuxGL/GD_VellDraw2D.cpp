/*
 * Sets up the OpenGL context of the 2D view window and builds the back end behind it: the engine,
 * its canvas, the surface's viewport and the colour-map surface. Initialize must come first,
 * because it creates the device context and the GL context and then calls CreateBackEnd. Every
 * later call that draws makes that context current before it touches OpenGL. Shutdown deletes the
 * context and releases the DC before it shuts the engine down. The minimum and maximum given to
 * CreateSurface are kept here and are what GetDataRange reports as the z range.
 */
#include "RUX/RuxGL/GD_VellDraw2D.h"

#include "RUX/RuxGL/GD_OpenGLCanvas.h"
#include "RUX/RuxGL/GD_OpenGLEngine.h"
#include "RUX/RuxGL/GD_OpenGLSurface.h"
#include "RUX/RuxGL/RuxGLServer.h"
#include "platform/gdi/HandleValues.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/VirtualWindow.h"

#include <GL/gl.h>

namespace ruxgl {

namespace {

// Colour bits as the desktop has them.
BYTE DesktopColorBits()
{
    // A memory DC compatible with the screen (null) has the desktop's colour depth; the CDC is
    // local and is destroyed on return.
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    return static_cast<BYTE>(screen.GetDeviceCaps(BITSPIXEL));
}

} // namespace

GD_VellDraw2D::~GD_VellDraw2D()
{
    // The canvas and the surface's viewport go before the surface and the engine the front releases.
    m_canvas.Reset();
    m_surfaceViewport.Reset();
}

// Returns false when no pixel format matches or the matching one cannot be set on the window DC.
bool GD_VellDraw2D::SetUpPixelFormat() const
{
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    // The colour depth follows the desktop, and the depth buffer is 16 bits even though Initialize
    // turns depth testing off.
    descriptor.cColorBits = DesktopColorBits();
    descriptor.cDepthBits = 16;
    descriptor.iLayerType = PFD_MAIN_PLANE;
    const int format = ChoosePixelFormat(m_dc, &descriptor);
    return format != 0 && SetPixelFormat(m_dc, format, &descriptor);
}

void GD_VellDraw2D::MakeCurrent() const
{
    // Without a context of its own (before Initialize, after Shutdown) this side leaves whatever
    // is current alone: a null context would release the 3D side's.
    if (m_context)
        wglMakeCurrent(m_dc, m_context);
}

HRESULT GD_VellDraw2D::Initialize(LONG hwnd)
{
    m_window = vell::handles::WindowFromLong(hwnd);
    m_dc = GetDC(m_window);
    // The stock font is selected before wglUseFontBitmaps so the character lists are built from
    // it; the font it replaces is kept so it can be put back.
    const HGDIOBJ previousFont = m_dc ? ::SelectObject(m_dc, GetStockObject(ANSI_VAR_FONT)) : nullptr;
    if (!m_dc || !SetUpPixelFormat())
        return E_FAIL;
    m_context = wglCreateContext(m_dc);
    if (!m_context || !wglMakeCurrent(m_dc, m_context))
        return E_FAIL;
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glDisable(GL_DEPTH_TEST);
    // Builds 256 display lists, one for each character code 0 to 255, starting at the canvas's
    // list base; the canvas draws its text with them.
    wglUseFontBitmaps(m_dc, 0, 256, GD_OpenGLCanvas::kFontListBase);
    if (previousFont)
        ::SelectObject(m_dc, previousFont);
    return CreateBackEnd(hwnd);
}

HRESULT GD_VellDraw2D::CreateBackEnd(LONG hwnd)
{
    m_status = S_OK;
    // The engine is created first; if that fails, nothing else is built.
    const HRESULT created = rux::CreateHeld<GD_OpenGLEngine>(Module(), m_engine);
    if (FAILED(created))
        return created;
    m_clippingRect = {};
    m_status += m_engine->InitializeEngine(hwnd);
    IUnknown* canvas = nullptr;
    // The canvas comes back as an IUnknown with a reference, which is released once the
    // IVellDrawCanvas interface has been queried from it.
    m_status = m_engine->QueryEngine(&canvas, 1);
    if (canvas) {
        canvas->QueryInterface(IID_IVellDrawCanvas, m_canvas.ReleaseAndGetVoidAddressOf());
        canvas->Release();
    }
    HRESULT result = rux::CreateHeld<GD_OpenGLViewport>(Module(), m_surfaceViewport);
    if (SUCCEEDED(result))
        result = rux::CreateHeld<GD_OpenGLSurface>(Module(), m_surface);
    if (FAILED(result))
        return result;
    // These match the surface's own default range of 0 to 1 until CreateSurface sets a real one.
    m_minimum = 0.0;
    m_maximum = 1.0;
    return S_OK;
}

HRESULT GD_VellDraw2D::Redraw()
{
    MakeCurrent();
    if (m_engine)
        m_engine->RenderScene();
    // The format is double-buffered, so nothing appears until SwapBuffers presents the back
    // buffer.
    return SwapBuffers(m_dc) ? S_OK : S_FALSE;
}

HRESULT GD_VellDraw2D::Update(LONG lPreserveAspectRatio)
{
    RECT client{};
    // A window whose client area fails to read or has no width or height (a minimized window, for
    // example) counts as empty.
    const bool empty = !GetClientRect(m_window, &client) || client.right <= client.left || client.bottom <= client.top;
    if (empty || !m_engine)
        return S_FALSE;
    MakeCurrent();
    // The stored clipping rect is applied again on every update, so the engine's screen offset
    // always follows it.
    SetClippingRect(m_clippingRect);
    return m_engine->UpdateEngine(lPreserveAspectRatio);
}

HRESULT GD_VellDraw2D::Shutdown()
{
    if (m_context) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(m_context);
        m_context = nullptr;
    }
    if (m_dc) {
        ReleaseDC(m_window, m_dc);
        m_dc = nullptr;
    }
    m_palette.Reset();
    if (m_engine)
        m_engine->ShutdownEngine();
    return S_OK;
}

HRESULT GD_VellDraw2D::CreateSurface(double* matrix, tagDoubleRect rectDataRange, double minimum, double maximum,
                                     ULONG height, ULONG width, ULONG*, LONG interpolation)
{
    // The range and size are stored before any check, so GetDataRange reports them even when the
    // surface cannot be built.
    m_minimum = minimum;
    m_maximum = maximum;
    m_surfaceHeight = height;
    m_surfaceWidth = width;
    m_status = S_OK;
    MakeCurrent();
    if (!m_surface || !m_surfaceViewport)
        return E_UNEXPECTED;
    // The front and back rects both start as the full data range.
    m_status += m_surfaceViewport->SetFrontRect(rectDataRange);
    m_status += m_surfaceViewport->SetBackRect(rectDataRange);
    m_status += m_surface->CreateSurface(m_engine.get(), matrix, rectDataRange, minimum, maximum, height, width,
                                         m_palette.get(), m_surfaceViewport.get(), nullptr, interpolation);
    // A failed present answers S_FALSE, whatever the surface creation returned.
    if (!SwapBuffers(m_dc))
        return S_FALSE;
    return m_status;
}

HRESULT GD_VellDraw2D::SetClippingRect(tagRECT screen)
{
    m_clippingRect = screen;
    if (m_engine)
        m_engine->SetScreenOffset(screen);
    return S_OK;
}

HRESULT GD_VellDraw2D::GetDataRange(tagVertex* minvertex, tagVertex* maxvertex)
{
    if (!m_engine)
        return E_UNEXPECTED;
    const HRESULT result = m_engine->GetDataRange(minvertex, maxvertex);
    // The z range comes from this side and not from the engine: after CreateSurface with minimum
    // -5 and maximum 5, minvertex->z is -5 and maxvertex->z is 5.
    minvertex->z = m_minimum;
    maxvertex->z = m_maximum;
    return result;
}

HRESULT GD_VellDraw2D::HardCoreSetSurfacePixel(double, double, ULONG, ULONG*)
{
    // Only makes the context current; the surface is left unchanged.
    MakeCurrent();
    return S_OK;
}

HRESULT GD_VellDraw2D::SetDataRange(tagVertex minvertex, tagVertex maxvertex)
{
    // Without an engine nothing is stored, and the call still answers S_OK.
    return m_engine ? m_engine->SetDataRange(minvertex, maxvertex) : S_OK;
}

} // namespace ruxgl

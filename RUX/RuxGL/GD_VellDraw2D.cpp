#include "RUX/RuxGL/GD_VellDraw2D.h"

#include "RUX/RuxGL/GD_OpenGLCanvas.h"
#include "RUX/RuxGL/GD_OpenGLEngine.h"
#include "RUX/RuxGL/GD_OpenGLSurface.h"
#include "RUX/RuxGL/RuxGLServer.h"
#include "RUX/common/ColorScale.h"
#include "RUX/common/EngineBase.h"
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
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    return static_cast<BYTE>(screen.GetDeviceCaps(BITSPIXEL));
}

template <class T, class Interface>
HRESULT CreateHeld(vell::ServerModule& module, vell::ComPtr<Interface>& held)
{
    Interface* object = nullptr;
    const HRESULT created = rux::CreateServerObject<T>(module, &object);
    if (SUCCEEDED(created))
        held = vell::ComPtr<Interface>(object);
    return created;
}

} // namespace

GD_VellDraw2D::~GD_VellDraw2D()
{
    m_canvas.Reset();
    m_surfaceViewport.Reset();
    m_surface.Reset();
    m_engine.Reset();
}

bool GD_VellDraw2D::SetUpPixelFormat() const
{
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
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
    const HGDIOBJ previousFont = m_dc ? ::SelectObject(m_dc, GetStockObject(ANSI_VAR_FONT)) : nullptr;
    if (!m_dc || !SetUpPixelFormat())
        return E_FAIL;
    m_context = wglCreateContext(m_dc);
    if (!m_context || !wglMakeCurrent(m_dc, m_context))
        return E_FAIL;
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glDisable(GL_DEPTH_TEST);
    wglUseFontBitmaps(m_dc, 0, 256, GD_OpenGLCanvas::kFontListBase);
    if (previousFont)
        ::SelectObject(m_dc, previousFont);
    return CreateBackEnd(hwnd);
}

HRESULT GD_VellDraw2D::CreateBackEnd(LONG hwnd)
{
    m_status = S_OK;
    const HRESULT created = CreateHeld<GD_OpenGLEngine>(Module(), m_engine);
    if (FAILED(created))
        return created;
    m_clippingRect = {};
    m_status += m_engine->InitializeEngine(hwnd);
    IUnknown* canvas = nullptr;
    m_status = m_engine->QueryEngine(&canvas, 1);
    if (canvas) {
        canvas->QueryInterface(IID_IVellDrawCanvas, m_canvas.ReleaseAndGetVoidAddressOf());
        canvas->Release();
    }
    HRESULT result = CreateHeld<GD_OpenGLViewport>(Module(), m_surfaceViewport);
    if (SUCCEEDED(result))
        result = CreateHeld<GD_OpenGLSurface>(Module(), m_surface);
    if (FAILED(result))
        return result;
    m_minimum = 0.0;
    m_maximum = 1.0;
    return S_OK;
}

HRESULT GD_VellDraw2D::Redraw()
{
    MakeCurrent();
    if (m_engine)
        m_engine->RenderScene();
    return SwapBuffers(m_dc) ? S_OK : S_FALSE;
}

HRESULT GD_VellDraw2D::Update(LONG lPreserveAspectRatio)
{
    RECT client{};
    const bool empty = !GetClientRect(m_window, &client) || client.right <= client.left || client.bottom <= client.top;
    if (empty || !m_engine)
        return S_FALSE;
    MakeCurrent();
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

HRESULT GD_VellDraw2D::ClearLayout()
{
    MakeCurrent();
    return m_engine ? m_engine->ClearLayout() : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::DrawVertex(tagVertex vertex, LONG clipping)
{
    MakeCurrent();
    if (m_canvas)
        m_canvas->DrawVertex(vertex, clipping);
    return S_OK;
}

HRESULT GD_VellDraw2D::DrawLine(tagVertex linestart, tagVertex lineend, LONG clipping)
{
    MakeCurrent();
    if (m_canvas)
        m_canvas->DrawLine(linestart, lineend, clipping);
    return S_OK;
}

HRESULT GD_VellDraw2D::DrawFilledRect(tagVertex topleft, tagVertex botright, ULONG mode, ULONG transparency,
                                      LONG clipping)
{
    MakeCurrent();
    if (m_canvas)
        m_canvas->DrawFilledRect(topleft, botright, mode, transparency, clipping);
    return S_OK;
}

HRESULT GD_VellDraw2D::DrawBitmap(tagVertex topleft, tagVertex botright, ULONG mode, LONG hbitmap, LONG clipping)
{
    MakeCurrent();
    if (m_canvas)
        m_canvas->DrawBitmap(topleft, botright, mode, hbitmap, clipping);
    return S_OK;
}

HRESULT GD_VellDraw2D::DrawBitmap2(tagVertex topleft, ULONG mode, LONG hbitmap, LONG clipping)
{
    MakeCurrent();
    if (m_canvas)
        m_canvas->DrawBitmap2(topleft, mode, hbitmap, clipping);
    return S_OK;
}

HRESULT GD_VellDraw2D::DrawString(BSTR text, tagVertex topleft, tagVertex botright, LONG hfnt, LONG clipping)
{
    MakeCurrent();
    if (m_canvas)
        m_canvas->DrawString(text, topleft, botright, hfnt, clipping);
    return S_OK;
}

HRESULT GD_VellDraw2D::DrawString2(BSTR text, tagVertex topleft, LONG hfnt, LONG clipping)
{
    MakeCurrent();
    if (m_canvas)
        m_canvas->DrawString2(text, topleft, hfnt, clipping);
    return S_OK;
}

HRESULT GD_VellDraw2D::SetBackgroundColor(ULONG bgcolor)
{
    MakeCurrent();
    if (m_canvas)
        m_canvas->SetBackgroundColor(bgcolor);
    return S_OK;
}

HRESULT GD_VellDraw2D::CreateSurface(double* matrix, tagDoubleRect rectDataRange, double minimum, double maximum,
                                     ULONG height, ULONG width, ULONG*, LONG interpolation)
{
    m_minimum = minimum;
    m_maximum = maximum;
    m_surfaceHeight = height;
    m_surfaceWidth = width;
    m_status = S_OK;
    MakeCurrent();
    if (!m_surface || !m_surfaceViewport)
        return E_UNEXPECTED;
    m_status += m_surfaceViewport->SetFrontRect(rectDataRange);
    m_status += m_surfaceViewport->SetBackRect(rectDataRange);
    m_status += m_surface->CreateSurface(m_engine.get(), matrix, rectDataRange, minimum, maximum, height, width,
                                         m_palette.get(), m_surfaceViewport.get(), nullptr, interpolation);
    if (!SwapBuffers(m_dc))
        return S_FALSE;
    return m_status;
}

HRESULT GD_VellDraw2D::DestroySurface()
{
    MakeCurrent();
    if (m_engine)
        m_engine->DestroySurface();
    m_minimum = 0.0;
    m_maximum = 1.0;
    return S_OK;
}

HRESULT GD_VellDraw2D::SetViewRect(tagVertex beginvertex, tagVertex endVertex)
{
    MakeCurrent();
    return m_engine ? m_engine->SetViewRect(beginvertex, endVertex) : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::GetViewRect(tagVertex* beginvertex, tagVertex* endVertex)
{
    return m_engine ? m_engine->GetViewRect(beginvertex, endVertex) : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::SetClippingRect(tagRECT screen)
{
    m_clippingRect = screen;
    if (m_engine)
        m_engine->SetScreenOffset(screen);
    return S_OK;
}

HRESULT GD_VellDraw2D::ScreenToData(tagPOINT screen, tagVertex* vertex, int* inClippingRange)
{
    return m_canvas ? m_canvas->ScreenToData(screen, vertex, inClippingRange) : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::DataToScreen(tagPOINT* screen, tagVertex vertex, int* inClippingRange)
{
    return m_canvas ? m_canvas->DataToScreen(screen, vertex, inClippingRange) : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::GetDataRange(tagVertex* minvertex, tagVertex* maxvertex)
{
    if (!m_engine)
        return E_UNEXPECTED;
    const HRESULT result = m_engine->GetDataRange(minvertex, maxvertex);
    minvertex->z = m_minimum;
    maxvertex->z = m_maximum;
    return result;
}

HRESULT GD_VellDraw2D::GetScaledZValueForColor(ULONG color, double* retColor)
{
    *retColor = rux::ScaledZValueForColor(m_palette.get(), color, m_minimum, m_maximum);
    return S_OK;
}

HRESULT GD_VellDraw2D::PolyLine(tagVertex* pVertices, ULONG numVertices, ULONG color, LONG clipping)
{
    MakeCurrent();
    if (m_canvas)
        m_canvas->PolyLine(pVertices, numVertices, color, clipping);
    return S_OK;
}

HRESULT GD_VellDraw2D::HardCoreSetSurfacePixel(double, double, ULONG, ULONG*)
{
    MakeCurrent();
    return S_OK;
}


HRESULT GD_VellDraw2D::GetScreenRange(tagVertex* minvertex, tagVertex* maxvertex)
{
    return rux::ViewportRange(m_canvas.get(), true, minvertex, maxvertex);
}

HRESULT GD_VellDraw2D::GetVisibleRange(tagVertex* minvertex, tagVertex* maxvertex)
{
    return rux::ViewportRange(m_canvas.get(), false, minvertex, maxvertex);
}

HRESULT GD_VellDraw2D::GetTextExtent(BSTR bstrText, LONG hFont, tagSIZE* retSize)
{
    MakeCurrent();
    if (m_canvas)
        m_canvas->GetTextExtent(bstrText, hFont, retSize);
    return S_OK;
}

HRESULT GD_VellDraw2D::GetSurfacePixelDimensions(ULONG* xdim, ULONG* ydim)
{
    *xdim = m_surfaceWidth;
    *ydim = m_surfaceHeight;
    return S_OK;
}

HRESULT GD_VellDraw2D::ExportBitmap(LONG* hbitmap, LONG opflags, ULONG height, ULONG width)
{
    MakeCurrent();
    return m_engine ? m_engine->ExportBitmap(hbitmap, opflags, height, width) : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::ExportEMF(LONG* hEMF, LONG opflags, ULONG height, ULONG width)
{
    MakeCurrent();
    return m_engine ? m_engine->ExportEMF(hEMF, opflags, height, width) : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::SetPalette(IUnknown* pPalette)
{
    if (!pPalette) {
        m_palette.Reset();
        return S_OK;
    }
    return pPalette->QueryInterface(IID_IVellDrawPalette, m_palette.ReleaseAndGetVoidAddressOf());
}

HRESULT GD_VellDraw2D::ShowSurface(ULONG flag)
{
    return m_engine ? m_engine->ShowSurface(flag) : E_UNEXPECTED;
}

HRESULT GD_VellDraw2D::HardCoreSetSurfacePixel2(tagVertex* newVal, ULONG drawtosurface)
{
    return m_surface ? m_surface->HardCoreSetSurfacePixel2(newVal, drawtosurface) : S_OK;
}

HRESULT GD_VellDraw2D::DrawCurve(tagVertex* pVertices, ULONG numVertices, ULONG color, ULONG plotstyle,
                                 ULONG pointstyle, LONG clipping)
{
    MakeCurrent();
    return m_canvas ? m_canvas->DrawCurve(pVertices, numVertices, color, plotstyle, pointstyle, clipping) : S_OK;
}

HRESULT GD_VellDraw2D::SetDataRange(tagVertex minvertex, tagVertex maxvertex)
{
    return m_engine ? m_engine->SetDataRange(minvertex, maxvertex) : S_OK;
}

HRESULT GD_VellDraw2D::DrawCircle(tagVertex vertex, double dRadius)
{
    MakeCurrent();
    return m_canvas ? m_canvas->DrawCircle(vertex, dRadius) : E_UNEXPECTED;
}

} // namespace ruxgl

/*
 * Puts the 2D view's drawing on OpenGL in data coordinates. SetWorldViewport loads an orthographic
 * projection from the world viewport's front rectangle, using the margins it fetches from the
 * engine. The drawing, conversion and scissor code then read the front and back rectangles and
 * those margins. ClearCanvas and SetBackgroundColor hand control back to the engine so it can
 * redraw the surface. ReadFrame copies the finished frame into a 24-bit DIB, which ExportBitmap
 * and ExportMetafile turn into GDI objects.
 */
#include "RUX/RuxGL/GD_OpenGLCanvas.h"

#include "RUX/common/AnsiText.h"
#include "RUX/common/CurveStyles.h"
#include "platform/gdi/HandleValues.h"
#include "RUX/common/ViewRectMath.h"
#include "RUX/common/VellDrawViewport.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CMetaFileDC.h"
#include "platform/gdi/Gdi.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <string>

namespace ruxgl {

namespace {

class CanvasViewport final : public rux::VellDrawViewport {
public:
    using VellDrawViewport::VellDrawViewport;
};

// Reads the low byte as red, the next as green and the third as blue, and ignores the top byte;
// 0x0000FF gives pure red.
void SetColor(ULONG c)
{
    glColor3ub(static_cast<GLubyte>(c & 0xFF), static_cast<GLubyte>((c >> 8) & 0xFF),
               static_cast<GLubyte>((c >> 16) & 0xFF));
}

// Handed to rux::DrawCurve to choose how this canvas draws drop lines and circle markers.
constexpr rux::CurveBackEnd kCurveBackEnd{rux::CurveBackEnd::DropLineEdge::Top,
                                          rux::CurveBackEnd::CircleMarker::Point};

} // namespace

GD_OpenGLCanvas::~GD_OpenGLCanvas()
{
    // DrawCircle creates the quadric only on first use, so it may still be null here.
    if (m_quadric)
        gluDeleteQuadric(m_quadric);
}

SIZE GD_OpenGLCanvas::PlotArea() const
{
    // The window size less the margins in m_screenOffsets; SetWorldViewport refreshes those
    // margins from the engine.
    return rux::PlotAreaSize(Width(), Height(), m_screenOffsets);
}

// OpenGL window coordinates start at the bottom left, so the box begins at the left and bottom
// margins. Extra widens it by that many pixels, and sizes are clamped at 0 because glScissor
// rejects negative sizes. Callers must disable GL_SCISSOR_TEST afterwards.
void GD_OpenGLCanvas::ScissorPlotArea(LONG extra) const
{
    const SIZE area = PlotArea();
    glEnable(GL_SCISSOR_TEST);
    glScissor(m_screenOffsets.left, m_screenOffsets.bottom, std::max<LONG>(area.cx + extra, 0),
              std::max<LONG>(area.cy + extra, 0));
}

HRESULT GD_OpenGLCanvas::CreateCanvas(tagRECT rct, IVellDrawEngine* engine)
{
    m_canvasRect = rct;
    m_status = S_OK;
    IVellDrawViewport* viewport = nullptr;
    // The viewport is made and kept before the engine is checked, so a null engine still leaves a
    // world viewport.
    const HRESULT created = rux::CreateServerObject<CanvasViewport>(Module(), &viewport);
    if (FAILED(created))
        return created;
    m_worldViewport = vell::ComPtr<IVellDrawViewport>(viewport);
    if (!engine)
        return E_FAIL;
    m_engine = vell::ComPtr<IVellDrawEngine>(engine);
    constexpr tagDoubleRect kUnit{1.0, 0.0, 0.0, 1.0};
    // HRESULTs are summed, so m_status stays S_OK (0) only while every call returns S_OK. Both
    // rectangles start as the same unit rectangle until the engine maps real ranges.
    m_status += m_worldViewport->SetFrontRect(kUnit);
    m_status += m_worldViewport->SetBackRect(kUnit);
    return m_status;
}

HRESULT GD_OpenGLCanvas::UpdateCanvas(tagRECT rct)
{
    m_canvasRect = rct;
    // A zero side, as in a minimised window, keeps the previous viewport.
    if (Width() != 0 && Height() != 0)
        glViewport(0, 0, Width(), Height());
    return S_OK;
}

HRESULT GD_OpenGLCanvas::DrawCanvas(IUnknown** pUnk)
{
    return pUnk ? S_OK : E_POINTER;
}

HRESULT GD_OpenGLCanvas::DestroyCanvas()
{
    m_engine.Reset();
    return S_OK;
}

HRESULT GD_OpenGLCanvas::ClearCanvas()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The clear wipes the colour map, so the engine is asked to draw the surface again.
    return m_engine ? m_engine->RenderSurfaces(this) : S_OK;
}

HRESULT GD_OpenGLCanvas::SetWorldViewport(IVellDrawViewport* pViewport)
{
    // Margins are fetched before the projection is set, so later scissor boxes match the new
    // mapping.
    if (m_engine)
        m_engine->GetScreenOffset(&m_screenOffsets);
    m_worldViewport = vell::ComPtr<IVellDrawViewport>(pViewport);
    const tagDoubleRect front = Front();
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The front rectangle fills the window. Near and far are given as 1 and -1, so the z of -1
    // used by the drawing calls lies on the near plane and the surface's 0.9 lies toward the far
    // one.
    glOrtho(front.left, front.right, front.bottom, front.top, 1.0, -1.0);
    // Restores whatever matrix mode the caller had.
    glMatrixMode(static_cast<GLenum>(mode));
    return S_OK;
}

HRESULT GD_OpenGLCanvas::ScreenToData(tagPOINT screen, tagVertex* vertex, int* inClippingRange)
{
    if (!vertex || !inClippingRange)
        return E_POINTER;
    m_status = S_OK;
    const tagDoubleRect f = Front();
    const tagDoubleRect b = Back();
    const auto width = static_cast<double>(static_cast<ULONG>(Width()));
    const auto height = static_cast<double>(static_cast<ULONG>(Height()));
    // Linear in x: with width 200, front 0..10 and screen.x 50, x is 2.5.
    vertex->x = f.left + screen.x / width * (f.right - f.left);
    // Screen y grows downward, so row 0 maps to f.top.
    vertex->y = f.top - screen.y / height * (f.top - f.bottom);
    vertex->z = kVellDrawNoValue;
    // The range test uses the back rectangle, edges included.
    const bool inside = b.left <= vertex->x && vertex->x <= b.right && b.bottom <= vertex->y && vertex->y <= b.top;
    *inClippingRange = inside ? 1 : 0;
    return m_status;
}

HRESULT GD_OpenGLCanvas::DataToScreen(tagPOINT* screen, tagVertex vertex, int* inClippingRange)
{
    // Unlike ScreenToData, the range flag is optional here.
    if (!screen)
        return E_INVALIDARG;
    m_status = S_OK;
    const tagDoubleRect f = Front();
    const tagDoubleRect b = Back();
    *screen = rux::DataToPixel(vertex.x, vertex.y, f, Width(), Height());
    const bool inside = b.left <= vertex.x && vertex.x <= b.right && b.bottom <= vertex.y && vertex.y <= b.top;
    if (inClippingRange)
        *inClippingRange = inside ? 1 : 0;
    return m_status;
}

HRESULT GD_OpenGLCanvas::DrawVertex(tagVertex vertex, LONG clipping)
{
    m_status = S_OK;
    // Clipping tests against the back (data) rectangle, otherwise against the whole front; a point
    // outside is dropped rather than scissored.
    const tagDoubleRect r = clipping ? Back() : Front();
    if (r.left <= vertex.x && vertex.x <= r.right && r.bottom <= vertex.y && vertex.y <= r.top) {
        SetColor(vertex.color);
        glBegin(GL_POINTS);
        glVertex3d(vertex.x, vertex.y, -1.0);
        glEnd();
    }
    return m_status;
}

HRESULT GD_OpenGLCanvas::DrawLine(tagVertex linestart, tagVertex lineend, LONG clipping)
{
    // The extra pixel keeps lines lying on the right or top plot edge from being cut away.
    if (clipping)
        ScissorPlotArea(1);
    SetColor(linestart.color);
    glBegin(GL_LINES);
    glVertex3d(linestart.x, linestart.y, -1.0);
    glVertex3d(lineend.x, lineend.y, -1.0);
    glEnd();
    if (clipping)
        glDisable(GL_SCISSOR_TEST);
    return S_OK;
}

HRESULT GD_OpenGLCanvas::DrawString(BSTR, tagVertex, tagVertex, LONG, LONG)
{
    return S_OK;
}

HRESULT GD_OpenGLCanvas::DrawString2(BSTR text, tagVertex topleft, LONG hfnt, LONG)
{
    SIZE extent{};
    // The font handle is used only to measure the text. The extent in pixels is scaled to data
    // units by the front height: 20 px in a 400 px window showing 10 units gives 0.5.
    GetTextExtent(text, hfnt, &extent);
    const tagDoubleRect f = Front();
    const double height = Height() != 0 ? extent.cy / static_cast<double>(Height()) * (f.top - f.bottom) : 0.0;
    SetColor(topleft.color);
    // Each byte of the text then calls the display list of its character, drawn in the context's
    // font.
    glListBase(kFontListBase);
    // Lowers the raster position by 0.8 of the text height so the glyphs hang below topleft.
    glRasterPos2f(static_cast<GLfloat>(topleft.x), static_cast<GLfloat>(topleft.y - 0.8 * height));
    const std::string bytes = rux::AnsiText(text);
    glCallLists(static_cast<GLsizei>(bytes.size()), GL_UNSIGNED_BYTE, bytes.data());
    return S_OK;
}

HRESULT GD_OpenGLCanvas::DrawFilledRect(tagVertex topleft, tagVertex botright, ULONG mode, ULONG transparency,
                                        LONG clipping)
{
    m_status = S_OK;
    if (clipping)
        ScissorPlotArea(0);
    const tagDoubleRect f = Front();
    const tagDoubleRect r = clipping ? Back() : f;
    const tagDoubleRect n = rux::NormalisedRect(topleft, botright);
    // W and h are the pixel size of the part of the rectangle that lies inside r.
    const RECT p = rux::DataRectToPixels(rux::IntersectRects(n, r), f, Width(), Height());
    const LONG w = p.right - p.left;
    const LONG h = p.bottom - p.top;
    // A step of 0 would never leave the loops; the finest pattern is one pixel.
    const LONG step = static_cast<LONG>(std::max<ULONG>(transparency, 1));
    // Spreads pixel index i over n: with w 100 and n from 0 to 5, i 20 gives x 1.0.
    const auto xAt = [&](LONG i) { return n.left + static_cast<double>(i) / w * (n.right - n.left); };
    const auto yAt = [&](LONG j) { return n.bottom + static_cast<double>(j) / h * (n.top - n.bottom); };

    SetColor(topleft.color);
    switch (mode) {
    // A dot every step pixels in both directions.
    case 0:
        glBegin(GL_POINTS);
        for (LONG i = 0; i < w; i += step)
            for (LONG j = 0; j < h; j += step)
                glVertex3f(static_cast<GLfloat>(xAt(i)), static_cast<GLfloat>(yAt(j)), -1.0f);
        glEnd();
        break;
    // The loops stop before w and h, so they draw the left and bottom edges but not the top and
    // right ones, which are added here and at 232.
    case 1:
        glBegin(GL_LINES);
        for (LONG i = 0; i < w; i += step) {
            glVertex3d(xAt(i), n.top, -1.0);
            glVertex3d(xAt(i), n.bottom, -1.0);
        }
        glVertex3d(n.left, n.top, -1.0);
        glVertex3d(n.right, n.top, -1.0);
        for (LONG j = 0; j < h; j += step) {
            glVertex3d(n.left, yAt(j), -1.0);
            glVertex3d(n.right, yAt(j), -1.0);
        }
        glVertex3d(n.right, n.top, -1.0);
        glVertex3d(n.right, n.bottom, -1.0);
        glEnd();
        break;
    // The colour components clamp to 1, so the blended source is white.
    case 2:
        if (m_engine) {
            m_engine->ClearLayout();
            m_engine->RenderScene();
        }
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_DST_COLOR);
        glColor4d(255.0, 255.0, 255.0, 64.0);
        glRectd(n.left, n.top, n.right, n.bottom);
        glDisable(GL_BLEND);
        break;
    default:
        break;
    }
    if (clipping)
        glDisable(GL_SCISSOR_TEST);
    return S_OK;
}

HRESULT GD_OpenGLCanvas::DrawPixels(const tagVertex& topleft, const tagVertex& botright, double rasterY,
                                    HBITMAP bitmap, LONG clipping)
{
    // Bitmaps of every depth keep 32-bit pixels here, so each is read through the 32-bit path.
    const auto data = vell::BitmapOf(bitmap);
    // An unknown handle or an empty bitmap draws nothing and leaves m_status as the caller set it.
    if (!data || data->pixels.IsEmpty())
        return m_status;
    const tagDoubleRect f = Front();
    const tagDoubleRect r = clipping ? Back() : f;
    const RECT p = rux::DataRectToPixels(rux::IntersectRects(rux::NormalisedRect(topleft, botright), r), f,
                                         Width(), Height());
    const LONG w = p.right - p.left;
    const LONG h = p.bottom - p.top;
    if (w <= 0 || h <= 0)
        return m_status;

    // OpenGL rows run bottom-up; the bitmap's top-down.
    const vell::PixelBuffer& pixels = data->pixels;
    // Row y of source is the bitmap's row Height-1-y.
    std::vector<vell::Pixel> source(pixels.Pixels().size());
    for (int y = 0; y < pixels.Height(); ++y)
        std::copy_n(pixels.Row(pixels.Height() - 1 - y), pixels.Width(),
                    source.begin() + static_cast<long>(y) * pixels.Width());
    // The image is scaled to exactly the visible pixel size, so it fills the clipped rectangle.
    std::vector<vell::Pixel> scaled(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    // Pixels are 4 bytes, so rows are always 4-aligned.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gluScaleImage(GL_BGRA, pixels.Width(), pixels.Height(), GL_UNSIGNED_BYTE, source.data(), w, h, GL_UNSIGNED_BYTE,
                  scaled.data());
    // glDrawPixels draws upward from the raster position, so rasterY is the rectangle's bottom
    // edge.
    glRasterPos2d(topleft.x, rasterY);
    glDrawPixels(w, h, GL_BGRA, GL_UNSIGNED_BYTE, scaled.data());
    return m_status;
}

HRESULT GD_OpenGLCanvas::DrawBitmap(tagVertex topleft, tagVertex botright, ULONG, LONG hbitmap, LONG clipping)
{
    m_status = S_OK;
    return DrawPixels(topleft, botright, botright.y, vell::handles::BitmapFromLong(hbitmap), clipping);
}

HRESULT GD_OpenGLCanvas::DrawBitmap2(tagVertex topleft, ULONG, LONG hbitmap, LONG clipping)
{
    m_status = S_OK;
    const HBITMAP bitmap = vell::handles::BitmapFromLong(hbitmap);
    const auto data = vell::BitmapOf(bitmap);
    if (!data)
        return m_status;
    POINT p{};
    DataToScreen(&p, topleft, nullptr);
    tagVertex corner{};
    int inRange = 0;
    // Draws the bitmap at its own size: if topleft is pixel (100,50) and the bitmap is 64x32, the
    // corner is the data point at pixel (164,82).
    ScreenToData({p.x + data->pixels.Width(), p.y + data->pixels.Height()}, &corner, &inRange);
    // The two conversions overwrote m_status.
    m_status = S_OK;
    return DrawPixels(topleft, corner, corner.y, bitmap, clipping);
}

HRESULT GD_OpenGLCanvas::PolyLine(tagVertex* pVertices, ULONG numVertices, ULONG color, LONG)
{
    // Scissored to the plot area whatever clipping says; with no vertices the strip is empty.
    ScissorPlotArea(0);
    SetColor(color);
    glBegin(GL_LINE_STRIP);
    for (ULONG i = 0; i < numVertices; ++i)
        glVertex3f(static_cast<GLfloat>(pVertices[i].x), static_cast<GLfloat>(pVertices[i].y), 0.0f);
    glEnd();
    glDisable(GL_SCISSOR_TEST);
    return S_OK;
}

HRESULT GD_OpenGLCanvas::SetClippingViewport(IVellDrawViewport*)
{
    return S_OK;
}

HRESULT GD_OpenGLCanvas::GetClippingViewport(IVellDrawViewport** pretViewport)
{
    return pretViewport ? S_OK : E_POINTER;
}

HRESULT GD_OpenGLCanvas::SetBackgroundColor(ULONG bgcolor)
{
    // Same byte layout as SetColor, scaled to 0..1.
    glClearColor(static_cast<GLfloat>(bgcolor & 0xFF) / 255.0f, static_cast<GLfloat>((bgcolor >> 8) & 0xFF) / 255.0f,
                 static_cast<GLfloat>((bgcolor >> 16) & 0xFF) / 255.0f, 1.0f);
    return m_engine ? m_engine->RenderSurfaces(this) : S_OK;
}

HRESULT GD_OpenGLCanvas::GetTextExtent(BSTR bstrText, LONG hFont, tagSIZE* retSize)
{
    if (!retSize)
        return E_POINTER;
    CDC dc;
    // A memory DC compatible with the screen, used only to measure text.
    dc.CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = ::SelectObject(dc.GetSafeHdc(), vell::handles::FontFromLong(hFont));
    const std::string bytes = rux::AnsiText(bstrText);
    GetTextExtentPoint32(dc.GetSafeHdc(), bytes.data(), static_cast<int>(bytes.size()), retSize);
    // The old font is put back before the DC goes away.
    if (previous)
        ::SelectObject(dc.GetSafeHdc(), previous);
    return S_OK;
}

std::vector<unsigned char> GD_OpenGLCanvas::ReadFrame(BITMAPINFO& info) const
{
    const LONG width = std::max<LONG>(Width(), 0);
    const LONG height = std::max<LONG>(Height(), 0);
    // DIB rows are padded to 4 bytes: a width of 5 needs 15 bytes per row, padded to 16.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    std::vector<unsigned char> rows(rowBytes * static_cast<std::size_t>(height), 0);
    // Matches that padding, so glReadPixels writes rows at the same stride.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (width > 0 && height > 0)
        glReadPixels(0, 0, width, height, GL_BGR, GL_UNSIGNED_BYTE, rows.data());
    info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A positive height marks a bottom-up DIB, the order in which glReadPixels returns rows.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    return rows;
}

HRESULT GD_OpenGLCanvas::ExportBitmap(LONG* hbitmap)
{
    BITMAPINFO info{};
    const std::vector<unsigned char> rows = ReadFrame(info);
    const LONG width = info.bmiHeader.biWidth;
    const LONG height = info.bmiHeader.biHeight;
    // Creates a blank bitmap of the frame's size; StretchDIBits then copies the rows into it. The
    // caller owns the returned handle.
    const HBITMAP bitmap = vell::CreateBitmapFromPixels(vell::PixelBuffer(width, height));
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = ::SelectObject(memory.GetSafeHdc(), bitmap);
    StretchDIBits(memory.GetSafeHdc(), 0, 0, width, height, 0, 0, width, height, rows.data(), &info, DIB_RGB_COLORS,
                  SRCCOPY);
    ::SelectObject(memory.GetSafeHdc(), previous);
    if (hbitmap)
        *hbitmap = vell::handles::HandleToLong(bitmap);
    return S_OK;
}

HRESULT GD_OpenGLCanvas::ExportMetafile(LONG* hEMF, LONG)
{
    BITMAPINFO info{};
    const std::vector<unsigned char> rows = ReadFrame(info);
    const LONG width = info.bmiHeader.biWidth;
    const LONG height = info.bmiHeader.biHeight;
    CMetaFileDC metafile;
    // The metafile holds the frame as one DIB. The handle from CloseEnhanced passes to the caller.
    metafile.CreateEnhanced(nullptr, nullptr, nullptr, "Graph Object Metafile");
    StretchDIBits(metafile.GetSafeHdc(), 0, 0, width, height, 0, 0, width, height, rows.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
    const HENHMETAFILE closed = metafile.CloseEnhanced();
    if (hEMF)
        *hEMF = vell::handles::HandleToLong(closed);
    return S_OK;
}

HRESULT GD_OpenGLCanvas::DrawCurve(tagVertex* pVertices, ULONG numVertices, ULONG color, ULONG plotstyle,
                                   ULONG pointstyle, LONG clipping)
{
    // Without an engine no curve is drawn, yet S_OK is returned.
    if (!m_engine)
        return S_OK;
    return rux::DrawCurve(*this, *m_engine, kCurveBackEnd, pVertices, numVertices, color, plotstyle, pointstyle,
                          clipping);
}

HRESULT GD_OpenGLCanvas::DrawCircle(tagVertex vertex, double dRadius)
{
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_MODELVIEW);
    // The pushed matrix is reset to a translation to the centre and popped afterwards, so later
    // drawing is unaffected.
    glPushMatrix();
    glLoadIdentity();
    glTranslated(vertex.x, vertex.y, 0.0);
    ScissorPlotArea(0);
    SetColor(vertex.color);
    if (!m_quadric)
        m_quadric = gluNewQuadric();
    if (m_quadric)
        gluDisk(m_quadric, 0.0, dRadius * 0.01, 10, 1);
    glDisable(GL_SCISSOR_TEST);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(mode));
    return S_OK;
}

} // namespace ruxgl

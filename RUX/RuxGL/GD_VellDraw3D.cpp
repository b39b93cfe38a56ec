/*
 * Renders a 3D scene in a window's OpenGL context from a MatrixCamera's projection and view
 * matrices. It draws value grids as wire meshes, points or shaded surfaces, coloured either
 * straight from the palette or, when lit, through a 1D texture built from the palette. It also
 * draws single vertices, lines, polylines, strings and circle markers, and reads depth back for
 * picking. ExportBitmap and ExportEMF, called with a positive opflags, point m_dc and m_context at
 * a memory DC with a DIB section and a context of its own, and save the window's pair in a
 * process-wide ExportSlots. The matching call with opflags of zero or less ends the export and
 * puts the window's pair back. While a metafile export is on, primitives are drawn with GDI into
 * the metafile DC, and cleared frames and grids are copied into it from the export bitmap.
 */
#include "RUX/RuxGL/GD_VellDraw3D.h"

#include "platform/gdi/HandleValues.h"
#include "RUX/common/DataBox.h"

#include "platform/base/KernelObjects.h"
#include "platform/com/Bstr.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CMetaFileDC.h"
#include "platform/gdi/DibSection.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/VirtualWindow.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ruxgl {

namespace {

// The character display lists take the names 1000 to 1255, one for each character code.
constexpr GLuint kCharacterListBase = 1000;
constexpr GLsizei kCharacterCount = 256;

// An RGBA format with 24 colour bits and 16 depth bits; the flags decide between a double-buffered
// window and a bitmap target.
PIXELFORMATDESCRIPTOR FormatDescriptor(DWORD flags)
{
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    descriptor.nVersion = 1;
    descriptor.dwFlags = flags;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 24;
    descriptor.cDepthBits = 16;
    return descriptor;
}

// 1 when the DC got a format, 0 otherwise.
int SetUpPixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR& descriptor)
{
    const int format = ChoosePixelFormat(dc, &descriptor);
    if (format == 0 || !SetPixelFormat(dc, format, &descriptor))
        return 0;
    return 1;
}

void Colour(COLORREF colour)
{
    // GetRValue, GetGValue and GetBValue take the red, green and blue bytes out of the COLORREF.
    glColor3ub(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

void SetClearColour(COLORREF colour)
{
    // Bytes are scaled into 0 to 1 and alpha is always 1: RGB(255, 128, 0) becomes 1.0, about
    // 0.502 and 0.0.
    glClearColor(GetRValue(colour) / 255.0f, GetGValue(colour) / 255.0f, GetBValue(colour) / 255.0f, 1.0f);
}

// What an export started and its end gives back or frees; one export of each kind at a time in a
// process.
struct ExportSlots {
    HDC savedDC = nullptr;
    HGLRC savedContext = nullptr;
    std::unique_ptr<CDC> memory;
    HBITMAP bitmap = nullptr;
    HGDIOBJ replacedBitmap = nullptr;
    HGDIOBJ replacedFont = nullptr;
    HGLRC context = nullptr;
};

// These slots are process-wide, so every renderer instance shares one bitmap export and one
// metafile export.
ExportSlots g_bitmapExport;
ExportSlots g_metafileExport;

// Puts the renderer's own contexts back and ends the export's memory DC and context; the bitmap
// stays for the caller (or is deleted by the caller of this).
void EndExportContext(ExportSlots& slots, HDC& dc, HGLRC& context)
{
    // The saved DC and context are written back through the references into the renderer's own
    // fields.
    dc = slots.savedDC;
    context = slots.savedContext;
    // Releasing the export's context first brings its last pixels into the bitmap.
    if (context)
        wglMakeCurrent(dc, context);
    else
        wglMakeCurrent(nullptr, nullptr);
    if (slots.context)
        wglDeleteContext(slots.context);
    if (slots.memory) {
        // The original bitmap goes back into the memory DC before DeleteDC, so the DIB section is
        // no longer selected and can be handed out or deleted.
        slots.memory->SelectObject(slots.replacedBitmap);
        if (slots.replacedFont)
            slots.memory->SelectObject(slots.replacedFont);
        slots.memory->DeleteDC();
    }
    // Every slot except the bitmap is reset, so a second end finds no memory DC and skips the GDI
    // clean-up.
    slots.memory.reset();
    slots.context = nullptr;
    slots.savedDC = nullptr;
    slots.savedContext = nullptr;
    slots.replacedBitmap = nullptr;
    slots.replacedFont = nullptr;
}

} // namespace

// The camera is made here and handed to the base. m_camera refers to it through the base's
// Camera(), and the static_cast holds because that object is the MatrixCamera created on this
// line.
GD_VellDraw3D::GD_VellDraw3D(vell::ServerModule& module, const rux::space::Lens& lens,
                             const rux::space::UpRule& upRule)
    : VellDraw3DFront(module, lens, upRule, std::make_unique<MatrixCamera>(lens, upRule)),
      m_camera(static_cast<const MatrixCamera&>(Camera()))
{
}

GD_VellDraw3D::~GD_VellDraw3D() = default;

void GD_VellDraw3D::MakeCurrent() const
{
    // Unlike the 2D side, this side also calls wglMakeCurrent with a null context, which leaves no
    // context current on the thread.
    wglMakeCurrent(m_dc, m_context);
}

void GD_VellDraw3D::SweepErrors()
{
    // Clears the thread's Win32 last error and reads, and so discards, one pending GL error flag.
    if (GetLastError() != 0)
        SetLastError(0);
    glGetError();
}

void GD_VellDraw3D::LoadModelView() const
{
    glMatrixMode(GL_MODELVIEW);
    // Replaces the modelview matrix with the camera's view, read as 16 column-major floats.
    glLoadMatrixf(m_camera.View().data());
}

HRESULT GD_VellDraw3D::LoadCamera()
{
    // Before Initialize and after Shutdown there is no context to load into, and the call still
    // answers S_OK.
    if (!m_context)
        return S_OK;
    return InContext([&] {
        LoadModelView();
    });
}

std::optional<SIZE> GD_VellDraw3D::ViewSize() const
{
    // No size is reported without a context; otherwise the size is the one taken at the last
    // successful Update.
    if (!m_context)
        return std::nullopt;
    return SIZE{m_width, m_height};
}

// Pushes the modelview matrix, so every caller must pop it. Data x maps to GL x, data y to GL z
// and data z to GL y (height). When zoomed, the scene shifts by the scaled centre of the data box
// minus the scaled centre of the visible box.
void GD_VellDraw3D::PushSceneView() const
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    if (!m_camera.Zoomed())
        return;
    const rux::Ranges3D& r = m_ranges;
    const Scales& data = m_camera.DataScales();
    const Scales& visible = m_camera.VisibleScales();
    glTranslated((r.dataMax.x + r.dataMin.x) * data.x / 2, 0, (r.dataMax.y + r.dataMin.y) * data.y / 2);
    glTranslated(-(r.visibleMax.x + r.visibleMin.x) * visible.x / 2, 0,
                 -(r.visibleMax.y + r.visibleMin.y) * visible.y / 2);
}

// ---- Set-up and shut-down ------------------------------------------------------------------------

HRESULT GD_VellDraw3D::Initialize(LONG hwnd)
{
    // The order matters: DC, font, pixel format, context; the GL state set afterwards needs the
    // context current.
    m_window = vell::handles::WindowFromLong(hwnd);
    m_dc = m_window ? GetDC(m_window) : nullptr;
    if (!m_dc)
        return E_FAIL;
    CDC::FromHandle(m_dc)->SetBkMode(TRANSPARENT);
    // A 14-pixel Arial font at normal weight is selected into the window DC, so wglUseFontBitmaps
    // and GetTextExtent use it; the font it replaces is restored at Shutdown.
    m_textFont = CreateFont(14, 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
    m_replacedFont = SelectObject(m_dc, m_textFont);
    if (!SetUpPixelFormat(m_dc, FormatDescriptor(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER)))
        return E_FAIL;
    m_context = wglCreateContext(m_dc);
    if (!m_context || !wglMakeCurrent(m_dc, m_context))
        return E_FAIL;
    // Sets the viewport and projection from the client size; for an empty window it answers
    // S_FALSE and leaves them unset.
    Update(0);
    SetClearColour(m_background);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    // Compiles the grid list in the new context; the lists live there.
    CompileGrid();
    wglUseFontBitmaps(m_dc, 0, kCharacterCount, kCharacterListBase);
    SetUpLightingAndTexture();
    Home();
    // Rows read back by glReadPixels start on 4-byte boundaries.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    SweepErrors();
    return S_OK;
}

HRESULT GD_VellDraw3D::Present()
{
    MakeCurrent();
    // While a metafile export is on, drawing goes to a single-buffered bitmap context, so there is
    // nothing to swap.
    if (m_metafileOn)
        return S_OK;
    return SwapBuffers(m_dc) ? S_OK : S_FALSE;
}

HRESULT GD_VellDraw3D::Update(LONG)
{
    RECT client{};
    // An empty window keeps the previous size and projection.
    if (!GetClientRect(m_window, &client) || client.right <= client.left || client.bottom <= client.top)
        return S_FALSE;
    MakeCurrent();
    m_client = client;
    // A client rect of (0, 0, 800, 600) gives an 800 x 600 viewport, and the projection is built
    // for that size.
    m_width = client.right - client.left;
    m_height = client.bottom - client.top;
    glViewport(0, 0, m_width, m_height);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m_camera.Projection(m_width, m_height).data());
    glMatrixMode(GL_MODELVIEW);
    // Waits until GL has finished the work queued so far.
    glFinish();
    SweepErrors();
    return S_OK;
}

HRESULT GD_VellDraw3D::Shutdown()
{
    // The lists live in the context; they go while it is still current.
    if (m_context && wglMakeCurrent(m_dc, m_context)) {
        // Only the character lists are deleted by name; the grid list goes away with the context.
        glDeleteLists(kCharacterListBase, kCharacterCount);
        SweepErrors();
    }
    wglMakeCurrent(nullptr, nullptr);
    if (m_context) {
        wglDeleteContext(m_context);
        m_context = nullptr;
    }
    if (m_dc) {
        // The font from Initialize is deselected first, so it is no longer in the DC when it is
        // deleted below.
        SelectObject(m_dc, m_replacedFont);
        ReleaseDC(m_window, m_dc);
        m_dc = nullptr;
    }
    if (m_textFont) {
        DeleteObject(m_textFont);
        m_textFont = nullptr;
    }
    return S_OK;
}

// Compiles the grid into a display list named after the window handle's value, which replaces any
// earlier list of that name. For each a from 1 to 10, it draws lines at distance a in the planes z
// = 0 and x = 0 and in the floor (y = 0), in grey, spanning a box from 0 to 10 that reaches toward
// negative z. No line is drawn at 0.
void GD_VellDraw3D::CompileGrid() const
{
    MakeCurrent();
    glNewList(static_cast<GLuint>(vell::handles::HandleToLong(m_window)), GL_COMPILE);
    glBegin(GL_LINES);
    for (int a = 1; a <= 10; ++a) {
        glColor3d(0.5, 0.5, 0.5);
        const double d = a;
        glVertex3d(d, 0, 0), glVertex3d(d, 10, 0);
        glVertex3d(d, 0, 0), glVertex3d(d, 0, -10);
        glVertex3d(0, d, 0), glVertex3d(10, d, 0);
        glVertex3d(0, d, 0), glVertex3d(0, d, -10);
        glVertex3d(0, 0, -d), glVertex3d(10, 0, -d);
        glVertex3d(0, 0, -d), glVertex3d(0, 10, -d);
    }
    glEnd();
    glEndList();
}

void GD_VellDraw3D::SetUpLightingAndTexture() const
{
    // Without a DC or context there is no GL state to set; a palette given before Initialize is
    // only stored, and its texture is built in Initialize.
    if (!m_dc || !m_context)
        return;
    MakeCurrent();
    const GLfloat lightAmbient[] = {0.5f, 0.5f, 0.5f, 1.0f};
    const GLfloat lightDiffuse[] = {0.6f, 0.6f, 0.6f, 1.0f};
    const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat modelAmbient[] = {0.2f, 0.2f, 0.2f, 1.0f};
    const GLfloat materialAmbient[] = {0.6f, 0.6f, 0.6f, 1.0f};
    const GLfloat materialDiffuse[] = {0.7f, 0.7f, 0.7f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, lightAmbient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, lightDiffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, modelAmbient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, materialAmbient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, materialDiffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, white);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 100.0f);

    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // The texture has at most GL_MAX_TEXTURE_SIZE texels and at most one per palette colour.
    const ULONG n = std::min<ULONG>(static_cast<ULONG>(std::max(maxSize, 0)), m_paletteCount);
    std::vector<GLubyte> texels(3 * static_cast<std::size_t>(n));
    for (ULONG i = 0; i < n; ++i) {
        // Samples the palette evenly, using 64-bit arithmetic so i times the count cannot
        // overflow. Example: 1000 colours and a maximum of 256 give n = 256, and texel 255 takes
        // colour 255*1000/256 = 996.
        const COLORREF colour = m_paletteColours[static_cast<unsigned long long>(i) * m_paletteCount / n];
        texels[3 * i] = GetRValue(colour);
        texels[3 * i + 1] = GetGValue(colour);
        texels[3 * i + 2] = GetBValue(colour);
    }
    glEnable(GL_TEXTURE_1D);
    // Texels are packed tightly at 3 bytes each.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage1D(GL_TEXTURE_1D, 0, 3, static_cast<GLsizei>(n), 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    // In modulate mode the texture colour is multiplied by the lit colour, so the light shades the
    // palette colour.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    // Nearest filtering gives each value exactly one palette colour, with no blending between
    // neighbours.
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // The texture stays off until DrawGrid turns it on for a lit object.
    glDisable(GL_TEXTURE_1D);
    SweepErrors();
}

HRESULT GD_VellDraw3D::SetPalette(IUnknown* pPalette)
{
    IVellDrawPalette* palette = nullptr;
    // A null object, or one without IVellDrawPalette, answers E_NOINTERFACE and leaves the old
    // palette in place.
    if (!pPalette || FAILED(pPalette->QueryInterface(IID_IVellDrawPalette, reinterpret_cast<void**>(&palette))))
        return E_NOINTERFACE;
    // Borrowed: the palette object belongs to the engine's entry object, which outlives this side.
    palette->Release();
    m_palette = palette;
    // These are cleared before GetPalette, so a palette that reports nothing leaves a count of
    // zero, and DrawValueGrid then skips every grid.
    m_paletteColours = nullptr;
    m_paletteCount = 0;
    palette->GetPalette(&m_paletteColours, &m_paletteCount);
    SetUpLightingAndTexture();
    return S_OK;
}

HRESULT GD_VellDraw3D::BackgroundChanged()
{
    return InContext([&] {
        SetClearColour(m_background);
    });
}

HRESULT GD_VellDraw3D::GetTextExtent(BSTR bstrText, LONG, tagSIZE* retSize)
{
    if (!retSize)
        return E_POINTER;
    // The text is measured with the font selected in the window DC; the font argument is ignored.
    const CString text = vell::StringFromBstr(bstrText);
    *retSize = {};
    GetTextExtentPoint32(m_dc, text.GetString(), text.GetLength(), retSize);
    return S_OK;
}

// ---- Scene drawing -------------------------------------------------------------------------------

void GD_VellDraw3D::ClearFrame() const
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The grid is skipped while texts are suppressed, as they are in a bitmap export with opflags
    // 2, where no grid list is compiled.
    if (!m_gridOn || m_textsSuppressed)
        return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    const Scales& scales = m_camera.DataScales();
    // Moves the grid's corner to the scaled data minimum, with data y on GL z and data z on GL y.
    glTranslated(scales.x * m_ranges.dataMin.x, scales.z * m_ranges.dataMin.z, scales.y * m_ranges.dataMin.y);
    glCallList(static_cast<GLuint>(vell::handles::HandleToLong(m_window)));
    glPopMatrix();
}

void GD_VellDraw3D::CopyFrameIntoMetafile() const
{
    if (!m_metafileOn || !m_metafileDC)
        return;
    // The GL image must be complete before GDI reads it.
    glFinish();
    // The client area reaches past the export's smaller image; only the image has pixels to copy.
    int width = m_client.right + 1;
    int height = m_client.bottom + 1;
    if (const auto image = vell::BitmapOf(g_metafileExport.bitmap)) {
        width = std::min(width, image->pixels.Width());
        height = std::min(height, image->pixels.Height());
    }
    // m_dc is the export's memory DC at this point, so the copy comes from the DIB section the
    // scene was drawn in.
    m_metafileDC->BitBlt(0, 0, width, height, CDC::FromHandle(m_dc), 0, 0, SRCCOPY);
}

HRESULT GD_VellDraw3D::ClearLayout(LONG)
{
    // In a metafile export, the cleared frame (with its grid) is copied into the metafile too.
    return InContext([&] {
        ClearFrame();
        CopyFrameIntoMetafile();
    });
}

HRESULT GD_VellDraw3D::DrawValueGrid(double** matrix, LONG nWidth, LONG nHeight, double dMinX, double dMaxX,
                                     double dMinY, double dMaxY, int nFlags, int nXMeshDensity, int nYMeshDensity)
{
    // A grid without columns or rows has nothing to draw.
    if (!matrix || nWidth < 1 || nHeight < 1)
        return S_OK;
    const rux::Ranges3D& r = m_ranges;
    // A data box without depth on an axis or a palette without colours leaves no scale to map the
    // grid with: the object is skipped.
    const bool degenerateBox = r.dataMax.x == r.dataMin.x || r.dataMax.y == r.dataMin.y || r.dataMax.z == r.dataMin.z
                               || r.visibleMax.x == r.visibleMin.x || r.visibleMax.y == r.visibleMin.y;
    if (degenerateBox || m_paletteCount == 0 || !m_paletteColours)
        return S_OK;
    // Without a DC or context the drawing goes to whatever context is current; the call still
    // answers S_OK.
    MakeCurrent();
    DrawGrid(matrix, nWidth, nHeight, dMinX, dMaxX, dMinY, dMaxY, DecodeObjectFlags(nFlags), nXMeshDensity,
             nYMeshDensity);
    SweepErrors();
    return S_OK;
}

void GD_VellDraw3D::DrawGrid(double** matrix, long width, long height, double minX, double maxX, double minY,
                             double maxY, const ObjectFlags& flags, int xDensity, int yDensity) const
{
    const rux::Ranges3D& r = m_ranges;
    const Scales& data = m_camera.DataScales();
    const Scales& visible = m_camera.VisibleScales();
    if (flags.lit) {
        const Vec3 eye = m_camera.EyePosition();
        const Matrix4 m = m_camera.ModelView();
        const GLfloat position[] = {static_cast<GLfloat>(eye.x * visible.x),
                                    static_cast<GLfloat>(eye.z * visible.z),
                                    static_cast<GLfloat>(eye.y * visible.y), 1.0f};
        const GLfloat direction[] = {static_cast<GLfloat>(-m[2]), static_cast<GLfloat>(-m[6]),
                                     static_cast<GLfloat>(-m[10]), 1.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, position);
        glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, direction);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_NORMALIZE);
        glEnable(GL_TEXTURE_1D);
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // FiniteGridRange gives the lo and hi the grid is placed and coloured by.
    const rux::GridRange range = FiniteGridRange(matrix, width, height);
    const double span = range.hi - range.lo;
    // A grid of equal values is placed with a unit span: its local heights are then its values.
    const double placementSpan = span == 0.0 ? 1.0 : span;
    const double dataDepth = r.dataMax.z - r.dataMin.z;
    // The three translations add up to: data centre, minus half the visible extent, plus the
    // grid's minimum x and y relative to the visible minimum, all scaled.
    glTranslatef(static_cast<float>((r.dataMax.x + r.dataMin.x) * data.x * 0.5), 0.0f,
                 static_cast<float>((r.dataMax.y + r.dataMin.y) * data.y * 0.5));
    glTranslatef(static_cast<float>((r.visibleMin.x - r.visibleMax.x) * visible.x * 0.5), 0.0f,
                 static_cast<float>((r.visibleMin.y - r.visibleMax.y) * visible.y * 0.5));
    glTranslatef(static_cast<float>((minX - r.visibleMin.x) * visible.x), 0.0f,
                 static_cast<float>((minY - r.visibleMin.y) * visible.y));
    // Local x runs from 0 to 1 and z from 0 to -1, so these scales stretch them over minX to maxX
    // and minY to maxY. Heights come out as value*10/dataDepth: with a depth of 20, a value of 8
    // stands 4 units tall in the 10-unit grid box.
    glScalef(static_cast<float>((maxX - minX) * visible.x),
             static_cast<float>(10.0 * placementSpan / dataDepth),
             static_cast<float>((minY - maxY) * visible.y));

    // Equal values (span 0) all take the palette's first colour.
    const ColourScale colours = flags.byDataRange ? MakeColourScale(m_paletteCount, r.dataMin.z, dataDepth)
                                                  : MakeColourScale(m_paletteCount, range.lo, span);
    const double columns = static_cast<double>(width - 1);
    const double rows = static_cast<double>(height - 1);
    // When unlit, the palette colour is set directly. When lit, a texture coordinate into the
    // palette texture is set so the light modulates it; with withTexture false the previous
    // coordinate stays in effect.
    const auto colourOf = [&](double value, bool withTexture) {
        if (!flags.lit) {
            Colour(m_paletteColours[colours.Index(value)]);
            return;
        }
        if (withTexture)
            glTexCoord1d(colours.TextureCoordinate(value));
    };
    const auto vertex = [&](long i, long j) {
        glVertex3d(static_cast<double>(i) / columns, matrix[i][j] / placementSpan, -static_cast<double>(j) / rows);
    };
    // The normal comes from the differences to the next column and the next row. None is issued on
    // the last column or row, or when unlit, so the previous normal stays current.
    const auto normal = [&](long i, long j) {
        if (!flags.lit || i >= width - 1 || j >= height - 1)
            return;
        const double v = matrix[i][j];
        const double nx = (v - matrix[i + 1][j]) / rows;
        const double ny = placementSpan / (columns * rows);
        const double nz = -(v - matrix[i][j + 1]) / columns;
        const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
        glNormal3d(nx / length, ny / length, nz / length);
    };
    const auto point = [&](long i, long j) {
        colourOf(matrix[i][j], true);
        vertex(i, j);
        normal(i, j);
    };

    // In flat mode the second vertex of each surface pair sets no texture coordinate of its own.
    glShadeModel(flags.flat ? GL_FLAT : GL_SMOOTH);
    switch (flags.geometry) {
    // One strip is drawn along each column, then one along each row.
    case Geometry::WireMesh:
        for (long i = 0; i < width; ++i) {
            glBegin(GL_LINE_STRIP);
            for (long j = 0; j < height; ++j)
                point(i, j);
            glEnd();
        }
        for (long j = 0; j < height; ++j) {
            glBegin(GL_LINE_STRIP);
            for (long i = 0; i < width; ++i)
                point(i, j);
            glEnd();
        }
        break;
    case Geometry::Points:
        glBegin(GL_POINTS);
        for (long i = 0; i < width; ++i)
            for (long j = 0; j < height; ++j)
                point(i, j);
        glEnd();
        break;
    case Geometry::Surface:
        // Each quad strip joins column i to column i+1, so a grid one column wide draws no
        // surface.
        for (long i = 0; i + 1 < width; ++i) {
            glBegin(GL_QUAD_STRIP);
            for (long j = 0; j < height; ++j) {
                colourOf(matrix[i][j], true);
                vertex(i, j);
                colourOf(matrix[i + 1][j], !flags.flat);
                vertex(i + 1, j);
                normal(i, j);
            }
            glEnd();
        }
        break;
    }
    // All three are turned off after every grid, so later primitives are drawn unlit and without
    // texture.
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_NORMALIZE);
    glDisable(GL_LIGHTING);

    if (flags.meshLines) {
        glColor3ub(0, 0, 0);
        // Black lines are drawn on every xDensity-th column and every yDensity-th row, and a
        // density of 0 or less draws none on that axis: a width of 10 and an xDensity of 3 give
        // columns 0, 3, 6 and 9.
        for (long i = 0; xDensity > 0 && i < width; i += xDensity) {
            glBegin(GL_LINE_STRIP);
            for (long j = 0; j < height; ++j)
                vertex(i, j);
            glEnd();
        }
        for (long j = 0; yDensity > 0 && j < height; j += yDensity) {
            glBegin(GL_LINE_STRIP);
            for (long i = 0; i < width; ++i)
                vertex(i, j);
            glEnd();
        }
    }
    glFlush();
    // Copied before the pop: during a metafile export the grid's image goes into the metafile.
    CopyFrameIntoMetafile();
    glPopMatrix();
}

bool GD_VellDraw3D::WindowPoint(const tagVertex& vertex, POINT* point)
{
    int inside = 0;
    // DataToScreen sets the inside flag for the projected window point.
    DataToScreen(point, vertex, &inside, 0);
    return inside != 0;
}

HRESULT GD_VellDraw3D::DrawVertex(tagVertex vertex, int)
{
    // During a metafile export, only a vertex that lands inside is set, as a single GDI pixel; GL
    // is not touched.
    if (m_metafileOn) {
        POINT point{};
        if (WindowPoint(vertex, &point))
            m_metafileDC->SetPixel(point.x, point.y, vertex.color);
        return S_OK;
    }
    MakeCurrent();
    PushSceneView();
    const Vec3 scene = ToScene(vertex.x, vertex.y, vertex.z, m_camera.VisibleScales());
    Colour(vertex.color);
    glBegin(GL_POINTS);
    glVertex3d(scene.x, scene.y, scene.z);
    glEnd();
    glPopMatrix();
    glFlush();
    SweepErrors();
    return S_OK;
}

HRESULT GD_VellDraw3D::DrawLine(tagVertex linestart, tagVertex lineend, int clipping)
{
    if (clipping) {
        // With clipping on, a segment wholly outside the visible box draws nothing.
        const auto clipped = ClipSegment(linestart, lineend, m_ranges.visibleMin, m_ranges.visibleMax);
        if (!clipped)
            return S_OK;
        linestart = (*clipped)[0];
        lineend = (*clipped)[1];
    }
    if (m_metafileOn) {
        POINT start{};
        POINT end{};
        const bool startInside = WindowPoint(linestart, &start);
        const bool endInside = WindowPoint(lineend, &end);
        // In a metafile, a line with either end outside the window is first clipped to the client
        // rect, and is skipped if nothing of it is left.
        if (!startInside || !endInside) {
            const auto inWindow = ClipWindowSegment(start, end, m_client);
            if (!inWindow)
                return S_OK;
            start = (*inWindow)[0];
            end = (*inWindow)[1];
        }
        // A pen of width 0 draws one pixel wide; the previous pen is put back before this one is
        // destroyed at the end of the scope.
        CPen pen(PS_SOLID, 0, linestart.color);
        CPen* previous = m_metafileDC->SelectObject(&pen);
        m_metafileDC->MoveTo(start.x, start.y);
        m_metafileDC->LineTo(end.x, end.y);
        m_metafileDC->SelectObject(previous);
        return S_OK;
    }
    MakeCurrent();
    PushSceneView();
    const Vec3 a = ToScene(linestart.x, linestart.y, linestart.z, m_camera.VisibleScales());
    const Vec3 b = ToScene(lineend.x, lineend.y, lineend.z, m_camera.VisibleScales());
    Colour(linestart.color);
    glBegin(GL_LINES);
    glVertex3d(a.x, a.y, a.z);
    glVertex3d(b.x, b.y, b.z);
    glEnd();
    glPopMatrix();
    glFlush();
    SweepErrors();
    return S_OK;
}

HRESULT GD_VellDraw3D::DrawPolyLine(tagVertex* pVertices, ULONG numVertices, ULONG color, int bClip, int)
{
    if (!pVertices || numVertices == 0)
        return S_OK;
    // In a metafile, the colour comes from the argument and bClip is ignored. Points that fall
    // outside are skipped, so the line runs from the last point drawn to the next one inside.
    if (m_metafileOn) {
        CPen pen(PS_SOLID, 0, color);
        CPen* previous = m_metafileDC->SelectObject(&pen);
        POINT point{};
        if (WindowPoint(pVertices[0], &point))
            m_metafileDC->MoveTo(point.x, point.y);
        for (ULONG i = 0; i < numVertices; ++i)
            if (WindowPoint(pVertices[i], &point))
                m_metafileDC->LineTo(point.x, point.y);
        m_metafileDC->SelectObject(previous);
        return S_OK;
    }
    MakeCurrent();
    PushSceneView();
    glEnable(GL_LINE_SMOOTH);
    Colour(color);
    // Each run from PolylineRuns becomes its own line strip over its span of pVertices.
    const auto runs = PolylineRuns(pVertices, numVertices, bClip != 0, m_ranges.visibleMin, m_ranges.visibleMax);
    for (const StripRun& run : runs) {
        glBegin(GL_LINE_STRIP);
        for (std::size_t i = run.first; i < run.first + run.count; ++i) {
            const Vec3 scene = ToScene(pVertices[i].x, pVertices[i].y, pVertices[i].z, m_camera.VisibleScales());
            glVertex3d(scene.x, scene.y, scene.z);
        }
        glEnd();
    }
    glDisable(GL_LINE_SMOOTH);
    glPopMatrix();
    SweepErrors();
    return S_OK;
}

HRESULT GD_VellDraw3D::DrawString(BSTR text, tagVertex topleft, ULONG font, int)
{
    // Suppressed texts draw nothing in either mode.
    if (m_textsSuppressed)
        return S_OK;
    const CString ansi = vell::StringFromBstr(text);
    if (m_metafileOn) {
        POINT point{};
        if (!WindowPoint(topleft, &point))
            return S_OK;
        m_metafileDC->SetBkMode(TRANSPARENT);
        m_metafileDC->SetTextColor(topleft.color);
        // The font argument is used as a font handle value and selected into the metafile DC.
        const HGDIOBJ previous = m_metafileDC->SelectObject(static_cast<HGDIOBJ>(vell::handles::FontFromLong(static_cast<LONG>(font))));
        SIZE extent{};
        GetTextExtentPoint32(m_metafileDC->GetSafeHdc(), ansi.GetString(), ansi.GetLength(), &extent);
        // Text is written only when its whole extent ends before the client's right and bottom
        // edges; text that does not fit is skipped, not clipped.
        if (point.x + extent.cx < m_client.right && point.y + extent.cy < m_client.bottom)
            m_metafileDC->TextOut(point.x, point.y, ansi);
        if (previous)
            m_metafileDC->SelectObject(previous);
        return S_OK;
    }
    MakeCurrent();
    PushSceneView();
    // Depth testing is off so labels are never hidden by surfaces; it is turned back on after the
    // lists are called.
    glDisable(GL_DEPTH_TEST);
    Colour(topleft.color);
    const Vec3 scene = ToScene(topleft.x, topleft.y, topleft.z, m_camera.VisibleScales());
    glRasterPos3d(scene.x, scene.y, scene.z);
    glListBase(kCharacterListBase);
    // Each byte calls the character list at 1000 plus its code, up to the smaller of the ANSI
    // length and the BSTR length.
    glCallLists(std::min<int>(ansi.GetLength(), static_cast<int>(SysStringLen(text))), GL_UNSIGNED_BYTE,
                ansi.GetString());
    glEnable(GL_DEPTH_TEST);
    glPopMatrix();
    glFlush();
    SweepErrors();
    return S_OK;
}

HRESULT GD_VellDraw3D::DrawCircle(tagVertex vertex, double dRadius)
{
    if (m_metafileOn) {
        POINT point{};
        if (!WindowPoint(vertex, &point))
            return S_OK;
        CPen pen(PS_SOLID, 0, vertex.color);
        CPen* previous = m_metafileDC->SelectObject(&pen);
        // The ellipse's bounding box starts at the projected point and spans dRadius in each
        // direction.
        m_metafileDC->Ellipse(point.x, point.y, static_cast<int>(point.x + dRadius),
                              static_cast<int>(point.y + dRadius));
        m_metafileDC->SelectObject(previous);
        return S_OK;
    }
    MakeCurrent();
    glDisable(GL_DEPTH_TEST);
    PushSceneView();
    const Vec3 scene = ToScene(vertex.x, vertex.y, vertex.z, m_camera.VisibleScales());
    glTranslated(scene.x, scene.y, scene.z);
    // The marker always faces the viewer: only the translation of the view is kept.
    Matrix4 m{};
    glGetDoublev(GL_MODELVIEW_MATRIX, m.data());
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            m[static_cast<std::size_t>(column * 4 + row)] = column == row ? 1.0 : 0.0;
    glLoadMatrixd(m.data());
    GLUquadric* disk = gluNewQuadric();
    glColor3ub(255, 255, 255);
    // The marker is a white disk of radius 0.02*dRadius inside a black ring out to 0.025*dRadius,
    // each with 10 slices: for dRadius 5, the disk has radius 0.1 and the ring reaches from 0.1 to
    // 0.125.
    gluDisk(disk, 0.0, 0.02 * dRadius, 10, 1);
    gluDeleteQuadric(disk);
    GLUquadric* ring = gluNewQuadric();
    glColor3ub(0, 0, 0);
    gluDisk(ring, 0.02 * dRadius, 0.025 * dRadius, 10, 1);
    gluDeleteQuadric(ring);
    glPopMatrix();
    glEnable(GL_DEPTH_TEST);
    SweepErrors();
    return S_OK;
}

// ---- Picking --------------------------------------------------------------------------------------

std::optional<double> GD_VellDraw3D::DepthAt(POINT window)
{
    if (!m_context)
        return std::nullopt;
    MakeCurrent();
    // Stays 1.0, the far value, if nothing is read.
    GLfloat depth = 1.0f;
    // The context counts rows from the bottom.
    glReadPixels(window.x, static_cast<GLint>(m_client.bottom - window.y), 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    SweepErrors();
    return depth;
}

// ---- Export ---------------------------------------------------------------------------------------

void GD_VellDraw3D::StartExportContext(ULONG width, ULONG height)
{
    // The slot follows m_metafileOn, which is why ExportEMF sets that flag before it calls here.
    ExportSlots& slots = m_metafileOn ? g_metafileExport : g_bitmapExport;
    slots.memory = std::make_unique<CDC>();
    slots.memory->CreateCompatibleDC(nullptr);
    // A bottom-up 24-bit DIB section: the caller can read its rows as well as select and blit it.
    BITMAPINFO info{};
    // A positive height makes the DIB bottom-up; each pixel has 24 bits.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), static_cast<LONG>(width), static_cast<LONG>(height), 1, 24, BI_RGB,
                      0, 0, 0, 0, 0};
    void* bits = nullptr;
    slots.bitmap = CreateDIBSection(slots.memory->GetSafeHdc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    slots.replacedBitmap = slots.memory->SelectObject(static_cast<HGDIOBJ>(slots.bitmap));
    // From here on, m_dc and m_context refer to the export; the window's pair waits in the slots,
    // where the callers saved it.
    m_dc = slots.memory->GetSafeHdc();
    // The bitmap format is single-buffered.
    SetUpPixelFormat(m_dc, FormatDescriptor(PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL));
    slots.context = wglCreateContext(m_dc);
    m_context = slots.context;
    MakeCurrent();
}

// A new context starts with default state, so depth testing, lighting, the palette texture and the
// clear colour are set again as in Initialize.
void GD_VellDraw3D::PrepareExportFrame() const
{
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    SetUpLightingAndTexture();
    SetClearColour(m_background);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

HRESULT GD_VellDraw3D::ExportBitmap(LONG* hbitmap, LONG opflags, ULONG height, ULONG width)
{
    ExportSlots& slots = g_bitmapExport;
    // A positive opflags starts the export; opflags 2 suppresses texts and the grid and builds no
    // fonts or lists, while any other positive value builds both in the export context.
    if (opflags > 0) {
        slots.savedDC = m_dc;
        slots.savedContext = m_context;
        MakeCurrent();
        StartExportContext(width, height);
        if (opflags == 2) {
            m_textsSuppressed = 1;
        } else {
            slots.replacedFont = slots.memory->SelectObject(GetStockObject(ANSI_VAR_FONT));
            CompileGrid();
            wglUseFontBitmaps(m_dc, 0, kCharacterCount, kCharacterListBase);
        }
        PrepareExportFrame();
        LoadModelView();
        SweepErrors();
        return S_OK;
    }
    // Every end call clears the suppression, even one without an export running.
    m_textsSuppressed = 0;
    // Ending without a start returns S_OK and leaves hbitmap untouched.
    if (!slots.memory)
        return S_OK;
    // All pixels must be in the bitmap before its context goes.
    glFinish();
    EndExportContext(slots, m_dc, m_context);
    // The window's context has not seen what the camera did during the export.
    LoadCamera();
    if (hbitmap)
        *hbitmap = vell::handles::HandleToLong(slots.bitmap);
    slots.bitmap = nullptr;
    SweepErrors();
    return S_OK;
}

HRESULT GD_VellDraw3D::ExportEMF(LONG* hEMF, LONG opflags, ULONG height, ULONG width)
{
    ExportSlots& slots = g_metafileExport;
    if (opflags >= 1) {
        // The image part is 10 pixels narrower and 90 lower than the picture; nothing smaller can
        // hold one.
        if (width <= 10 || height <= 90)
            return E_INVALIDARG;
        slots.savedDC = m_dc;
        slots.savedContext = m_context;
        MakeCurrent();
        m_metafileDC = std::make_unique<CMetaFileDC>();
        // The enhanced metafile has no reference DC or file name, only its description string.
        m_metafileDC->CreateEnhanced(nullptr, nullptr, nullptr, "Graph Object Metafile");
        // Set before StartExportContext so the metafile slot is used and primitives switch to GDI.
        m_metafileOn = 1;
        StartExportContext(width - 10, height - 90);
        PrepareExportFrame();
        // Only the grid list is compiled here; strings in a metafile are written with GDI TextOut
        // and need no character lists.
        CompileGrid();
        LoadModelView();
        SweepErrors();
        return S_OK;
    }
    if (!m_metafileDC)
        return S_OK;
    // Closing gives the metafile handle, which the caller owns through hEMF.
    const HENHMETAFILE metafile = m_metafileDC->CloseEnhanced();
    m_metafileDC.reset();
    if (hEMF)
        *hEMF = vell::handles::HandleToLong(metafile);
    m_metafileOn = 0;
    EndExportContext(slots, m_dc, m_context);
    LoadCamera();
    // The image went into the metafile; the bitmap it was drawn in is no one's.
    DeleteObject(slots.bitmap);
    slots.bitmap = nullptr;
    SweepErrors();
    return S_OK;
}

} // namespace ruxgl

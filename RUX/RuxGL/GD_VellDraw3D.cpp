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

constexpr GLuint kCharacterListBase = 1000;
constexpr GLsizei kCharacterCount = 256;
constexpr double kZoomFactor = 1.01;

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
    glColor3ub(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

void SetClearColour(COLORREF colour)
{
    glClearColor(GetRValue(colour) / 255.0f, GetGValue(colour) / 255.0f, GetBValue(colour) / 255.0f, 1.0f);
}

Vec3 DataUnits(const Vec3& scene, const Scales& visible)
{
    return {scene.x / visible.x, scene.z / visible.y, scene.y / visible.z};
}

// The matrices and the viewport of the scene view as the context holds them.
struct Viewing {
    Matrix4 modelView{};
    Matrix4 projection{};
    rux::space::ViewportMap viewport;
};

Viewing ReadViewing()
{
    Viewing viewing{};
    glGetDoublev(GL_MODELVIEW_MATRIX, viewing.modelView.data());
    glGetDoublev(GL_PROJECTION_MATRIX, viewing.projection.data());
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    viewing.viewport =
        rux::space::ViewportMap::Stretched(viewport[2], viewport[3], rux::space::ClipDepth::MinusOneToOne);
    return viewing;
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

ExportSlots g_bitmapExport;
ExportSlots g_metafileExport;

// Puts the renderer's own contexts back and ends the export's memory DC and context; the bitmap
// stays for the caller (or is deleted by the caller of this).
void EndExportContext(ExportSlots& slots, HDC& dc, HGLRC& context)
{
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
        slots.memory->SelectObject(slots.replacedBitmap);
        if (slots.replacedFont)
            slots.memory->SelectObject(slots.replacedFont);
        slots.memory->DeleteDC();
    }
    slots.memory.reset();
    slots.context = nullptr;
    slots.savedDC = nullptr;
    slots.savedContext = nullptr;
    slots.replacedBitmap = nullptr;
    slots.replacedFont = nullptr;
}

} // namespace

GD_VellDraw3D::GD_VellDraw3D(vell::ServerModule& module, const rux::space::Lens& lens,
                             const rux::space::UpRule& upRule)
    : VellDraw3DFront(module, lens, upRule)
{
}

GD_VellDraw3D::~GD_VellDraw3D() = default;

void GD_VellDraw3D::MakeCurrent() const
{
    wglMakeCurrent(m_dc, m_context);
}

void GD_VellDraw3D::SweepErrors()
{
    if (GetLastError() != 0)
        SetLastError(0);
    glGetError();
}

Matrix4 GD_VellDraw3D::ModelView() const
{
    Matrix4 m{};
    glGetDoublev(GL_MODELVIEW_MATRIX, m.data());
    return m;
}

HRESULT GD_VellDraw3D::LoadModelView(const Matrix4& m) const
{
    if (!rux::AllFinite<double>(m))
        return E_INVALIDARG;
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(m.data());
    return S_OK;
}

HRESULT GD_VellDraw3D::MultiplyModelView(const Matrix4& m) const
{
    return LoadModelView(Multiply(ModelView(), m));
}

Vec3 GD_VellDraw3D::CameraPositionNow() const
{
    return CameraPosition(ModelView(), DataScales());
}

void GD_VellDraw3D::PushSceneView() const
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    if (!m_zoomed)
        return;
    glTranslated((m_dataMax.x + m_dataMin.x) * m_dataScale[0] / 2, 0, (m_dataMax.y + m_dataMin.y) * m_dataScale[1] / 2);
    glTranslated(-(m_visibleMax.x + m_visibleMin.x) * m_visibleScale[0] / 2, 0,
                 -(m_visibleMax.y + m_visibleMin.y) * m_visibleScale[1] / 2);
}

// ---- Set-up and shut-down ------------------------------------------------------------------------

HRESULT GD_VellDraw3D::Initialize(LONG hwnd)
{
    m_window = vell::handles::WindowFromLong(hwnd);
    m_dc = m_window ? GetDC(m_window) : nullptr;
    if (!m_dc)
        return E_FAIL;
    CDC::FromHandle(m_dc)->SetBkMode(TRANSPARENT);
    m_textFont = CreateFont(14, 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, "Arial");
    m_replacedFont = SelectObject(m_dc, m_textFont);
    if (!SetUpPixelFormat(m_dc, FormatDescriptor(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER)))
        return E_FAIL;
    m_context = wglCreateContext(m_dc);
    if (!m_context || !wglMakeCurrent(m_dc, m_context))
        return E_FAIL;
    Update(0);
    SetClearColour(m_background);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    CompileGrid();
    wglUseFontBitmaps(m_dc, 0, kCharacterCount, kCharacterListBase);
    SetUpLightingAndTexture();
    Home();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    SweepErrors();
    return S_OK;
}

HRESULT GD_VellDraw3D::Redraw()
{
    MakeCurrent();
    if (m_metafileOn)
        return S_OK;
    return SwapBuffers(m_dc) ? S_OK : S_FALSE;
}

HRESULT GD_VellDraw3D::Update(LONG)
{
    RECT client{};
    if (!GetClientRect(m_window, &client) || client.right <= client.left || client.bottom <= client.top)
        return S_FALSE;
    MakeCurrent();
    m_client = client;
    m_width = client.right - client.left;
    m_height = client.bottom - client.top;
    m_aspect = static_cast<double>(m_width) / m_height;
    glViewport(0, 0, m_width, m_height);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(rux::space::Perspective<double>(CameraFrustum(m_lens, m_aspect)).data());
    glMatrixMode(GL_MODELVIEW);
    glFinish();
    SweepErrors();
    return S_OK;
}

HRESULT GD_VellDraw3D::Shutdown()
{
    // The lists live in the context; they go while it is still current.
    if (m_context && wglMakeCurrent(m_dc, m_context)) {
        glDeleteLists(kCharacterListBase, kCharacterCount);
        SweepErrors();
    }
    wglMakeCurrent(nullptr, nullptr);
    if (m_context) {
        wglDeleteContext(m_context);
        m_context = nullptr;
    }
    if (m_dc) {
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
    const ULONG n = std::min<ULONG>(static_cast<ULONG>(std::max(maxSize, 0)), m_paletteCount);
    std::vector<GLubyte> texels(3 * static_cast<std::size_t>(n));
    for (ULONG i = 0; i < n; ++i) {
        const COLORREF colour = m_paletteColours[static_cast<unsigned long long>(i) * m_paletteCount / n];
        texels[3 * i] = GetRValue(colour);
        texels[3 * i + 1] = GetGValue(colour);
        texels[3 * i + 2] = GetBValue(colour);
    }
    glEnable(GL_TEXTURE_1D);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage1D(GL_TEXTURE_1D, 0, 3, static_cast<GLsizei>(n), 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glDisable(GL_TEXTURE_1D);
    SweepErrors();
}

HRESULT GD_VellDraw3D::SetPalette(IUnknown* pPalette)
{
    IVellDrawPalette* palette = nullptr;
    if (!pPalette || FAILED(pPalette->QueryInterface(IID_IVellDrawPalette, reinterpret_cast<void**>(&palette))))
        return E_NOINTERFACE;
    // Borrowed: the palette object belongs to the engine's entry object, which outlives this side.
    palette->Release();
    m_palette = palette;
    m_paletteColours = nullptr;
    m_paletteCount = 0;
    palette->GetPalette(&m_paletteColours, &m_paletteCount);
    SetUpLightingAndTexture();
    return S_OK;
}

HRESULT GD_VellDraw3D::SetBackgroundColor(ULONG bgcolor)
{
    return InContext([&] {
        m_background = bgcolor;
        SetClearColour(bgcolor);
    });
}

HRESULT GD_VellDraw3D::GetTextExtent(BSTR bstrText, LONG, tagSIZE* retSize)
{
    if (!retSize)
        return E_POINTER;
    const CString text = vell::StringFromBstr(bstrText);
    *retSize = {};
    GetTextExtentPoint32(m_dc, text.GetString(), text.GetLength(), retSize);
    return S_OK;
}

// ---- Scene drawing -------------------------------------------------------------------------------

void GD_VellDraw3D::ClearFrame() const
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!m_gridOn || m_textsSuppressed)
        return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(m_dataScale[0] * m_dataMin.x, m_dataScale[2] * m_dataMin.z, m_dataScale[1] * m_dataMin.y);
    glCallList(static_cast<GLuint>(vell::handles::HandleToLong(m_window)));
    glPopMatrix();
}

void GD_VellDraw3D::CopyFrameIntoMetafile() const
{
    if (!m_metafileOn || !m_metafileDC)
        return;
    glFinish();
    // The client area reaches past the export's smaller image; only the image has pixels to copy.
    int width = m_client.right + 1;
    int height = m_client.bottom + 1;
    if (const auto image = vell::BitmapOf(g_metafileExport.bitmap)) {
        width = std::min(width, image->pixels.Width());
        height = std::min(height, image->pixels.Height());
    }
    m_metafileDC->BitBlt(0, 0, width, height, CDC::FromHandle(m_dc), 0, 0, SRCCOPY);
}

HRESULT GD_VellDraw3D::ClearLayout(LONG)
{
    return InContext([&] {
        ClearFrame();
        CopyFrameIntoMetafile();
    });
}

HRESULT GD_VellDraw3D::DrawObject(double** matrix, LONG nWidth, LONG nHeight, double dMinX, double dMaxX,
                                  double dMinY, double dMaxY, int nFlags, int nXMeshDensity, int nYMeshDensity)
{
    // A grid without columns or rows has nothing to draw.
    if (!matrix || nWidth < 1 || nHeight < 1)
        return S_OK;
    if (nWidth == 1 || nHeight == 1) {
        std::vector<tagVertex> profile = ProfileVertices(matrix, nWidth, nHeight, dMinX, dMaxX, dMinY, dMaxY,
                                                         m_visibleMin.x, m_visibleMin.y);
        return DrawPolyLine(profile.data(), static_cast<ULONG>(profile.size()), ~m_background & 0xFFFFFF, 0, 1);
    }
    // A data box without depth on an axis or a palette without colours leaves no scale to map the
    // grid with: the object is skipped.
    const bool degenerateBox = m_dataMax.x == m_dataMin.x || m_dataMax.y == m_dataMin.y || m_dataMax.z == m_dataMin.z
                               || m_visibleMax.x == m_visibleMin.x || m_visibleMax.y == m_visibleMin.y;
    if (degenerateBox || m_paletteCount == 0 || !m_paletteColours)
        return S_OK;
    MakeCurrent();
    DrawGrid(matrix, nWidth, nHeight, dMinX, dMaxX, dMinY, dMaxY, DecodeObjectFlags(nFlags), nXMeshDensity,
             nYMeshDensity);
    SweepErrors();
    return S_OK;
}

void GD_VellDraw3D::DrawGrid(double** matrix, long width, long height, double minX, double maxX, double minY,
                             double maxY, const ObjectFlags& flags, int xDensity, int yDensity) const
{
    if (flags.lit) {
        const Vec3 eye = CameraPositionNow();
        const Matrix4 m = ModelView();
        const GLfloat position[] = {static_cast<GLfloat>(eye.x * m_visibleScale[0]),
                                    static_cast<GLfloat>(eye.z * m_visibleScale[2]),
                                    static_cast<GLfloat>(eye.y * m_visibleScale[1]), 1.0f};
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
    const ValueRange range = GridValueRange(matrix, width, height);
    const double span = range.hi - range.lo;
    // A grid of equal values is placed with a unit span: its local heights are then its values.
    const double placementSpan = span == 0.0 ? 1.0 : span;
    const double dataDepth = m_dataMax.z - m_dataMin.z;
    glTranslatef(static_cast<float>((m_dataMax.x + m_dataMin.x) * m_dataScale[0] * 0.5), 0.0f,
                 static_cast<float>((m_dataMax.y + m_dataMin.y) * m_dataScale[1] * 0.5));
    glTranslatef(static_cast<float>((m_visibleMin.x - m_visibleMax.x) * m_visibleScale[0] * 0.5), 0.0f,
                 static_cast<float>((m_visibleMin.y - m_visibleMax.y) * m_visibleScale[1] * 0.5));
    glTranslatef(static_cast<float>((minX - m_visibleMin.x) * m_visibleScale[0]), 0.0f,
                 static_cast<float>((minY - m_visibleMin.y) * m_visibleScale[1]));
    glScalef(static_cast<float>((maxX - minX) * m_visibleScale[0]),
             static_cast<float>(10.0 * placementSpan / dataDepth),
             static_cast<float>((minY - maxY) * m_visibleScale[1]));

    // Equal values (span 0) all take the palette's first colour.
    const ColourScale colours = flags.byDataRange ? MakeColourScale(m_paletteCount, m_dataMin.z, dataDepth)
                                                  : MakeColourScale(m_paletteCount, range.lo, span);
    const double columns = static_cast<double>(width - 1);
    const double rows = static_cast<double>(height - 1);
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

    glShadeModel(flags.flat ? GL_FLAT : GL_SMOOTH);
    switch (flags.geometry) {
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
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_NORMALIZE);
    glDisable(GL_LIGHTING);

    if (flags.meshLines) {
        glColor3ub(0, 0, 0);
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
    CopyFrameIntoMetafile();
    glPopMatrix();
}

bool GD_VellDraw3D::WindowPoint(const tagVertex& vertex, POINT* point) const
{
    int inside = 0;
    const_cast<GD_VellDraw3D*>(this)->DataToScreen(point, vertex, &inside, 0);
    return inside != 0;
}

HRESULT GD_VellDraw3D::DrawVertex(tagVertex vertex, int)
{
    if (m_metafileOn) {
        POINT point{};
        if (WindowPoint(vertex, &point))
            m_metafileDC->SetPixel(point.x, point.y, vertex.color);
        return S_OK;
    }
    MakeCurrent();
    PushSceneView();
    const Vec3 scene = ToScene(vertex.x, vertex.y, vertex.z, VisibleScales());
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
        const auto clipped = ClipSegment(linestart, lineend, m_visibleMin, m_visibleMax);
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
        if (!startInside || !endInside) {
            const auto inWindow = ClipWindowSegment(start, end, m_client);
            if (!inWindow)
                return S_OK;
            start = (*inWindow)[0];
            end = (*inWindow)[1];
        }
        CPen pen(PS_SOLID, 0, linestart.color);
        CPen* previous = m_metafileDC->SelectObject(&pen);
        m_metafileDC->MoveTo(start.x, start.y);
        m_metafileDC->LineTo(end.x, end.y);
        m_metafileDC->SelectObject(previous);
        return S_OK;
    }
    MakeCurrent();
    PushSceneView();
    const Vec3 a = ToScene(linestart.x, linestart.y, linestart.z, VisibleScales());
    const Vec3 b = ToScene(lineend.x, lineend.y, lineend.z, VisibleScales());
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
    for (const StripRun& run : PolylineRuns(pVertices, numVertices, bClip != 0, m_visibleMin, m_visibleMax)) {
        glBegin(GL_LINE_STRIP);
        for (std::size_t i = run.first; i < run.first + run.count; ++i) {
            const Vec3 scene = ToScene(pVertices[i].x, pVertices[i].y, pVertices[i].z, VisibleScales());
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
    if (m_textsSuppressed)
        return S_OK;
    const CString ansi = vell::StringFromBstr(text);
    if (m_metafileOn) {
        POINT point{};
        if (!WindowPoint(topleft, &point))
            return S_OK;
        m_metafileDC->SetBkMode(TRANSPARENT);
        m_metafileDC->SetTextColor(topleft.color);
        const HGDIOBJ previous = m_metafileDC->SelectObject(static_cast<HGDIOBJ>(vell::handles::FontFromLong(static_cast<LONG>(font))));
        SIZE extent{};
        GetTextExtentPoint32(m_metafileDC->GetSafeHdc(), ansi.GetString(), ansi.GetLength(), &extent);
        if (point.x + extent.cx < m_client.right && point.y + extent.cy < m_client.bottom)
            m_metafileDC->TextOut(point.x, point.y, ansi);
        if (previous)
            m_metafileDC->SelectObject(previous);
        return S_OK;
    }
    MakeCurrent();
    PushSceneView();
    glDisable(GL_DEPTH_TEST);
    Colour(topleft.color);
    const Vec3 scene = ToScene(topleft.x, topleft.y, topleft.z, VisibleScales());
    glRasterPos3d(scene.x, scene.y, scene.z);
    glListBase(kCharacterListBase);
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
        m_metafileDC->Ellipse(point.x, point.y, static_cast<int>(point.x + dRadius),
                              static_cast<int>(point.y + dRadius));
        m_metafileDC->SelectObject(previous);
        return S_OK;
    }
    MakeCurrent();
    glDisable(GL_DEPTH_TEST);
    PushSceneView();
    const Vec3 scene = ToScene(vertex.x, vertex.y, vertex.z, VisibleScales());
    glTranslated(scene.x, scene.y, scene.z);
    // The marker always faces the viewer: only the translation of the view is kept.
    Matrix4 m = ModelView();
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            m[static_cast<std::size_t>(column * 4 + row)] = column == row ? 1.0 : 0.0;
    glLoadMatrixd(m.data());
    GLUquadric* disk = gluNewQuadric();
    glColor3ub(255, 255, 255);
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

// ---- Ranges ---------------------------------------------------------------------------------------

HRESULT GD_VellDraw3D::Reset()
{
    ResetRanges();
    m_zoomed = 0;
    // The data scales go back with the range: Home places the camera by them.
    m_dataScale[0] = m_visibleScale[0] = 10;
    m_dataScale[1] = m_visibleScale[1] = -10;
    m_dataScale[2] = m_visibleScale[2] = 10;
    return Home();
}

HRESULT GD_VellDraw3D::SetDataRange(tagVertex minvertex, tagVertex maxvertex)
{
    if (!rux::IsFinite(minvertex) || !rux::IsFinite(maxvertex))
        return E_INVALIDARG;
    return InContext([&] {
        const Vec3 eye = CameraPositionNow();
        const Matrix4 m = ModelView();
        const tagVertex oldMin = m_dataMin;
        const tagVertex oldMax = m_dataMax;
        SetRanges(minvertex, maxvertex);
        m_zoomed = 0;
        const Scales scales = DataBoxScales(minvertex, maxvertex);
        m_dataScale[0] = m_visibleScale[0] = scales.x;
        m_dataScale[1] = m_visibleScale[1] = scales.y;
        m_dataScale[2] = m_visibleScale[2] = scales.z;
        CompileGrid();
        return LoadModelView(CarriedCamera(m, eye, oldMin, oldMax, minvertex, maxvertex));
    });
}

HRESULT GD_VellDraw3D::SetVisibleRange(tagVertex minvertex, tagVertex maxvertex)
{
    if (!rux::IsFinite(minvertex) || !rux::IsFinite(maxvertex))
        return E_INVALIDARG;
    m_visibleMin = minvertex;
    m_visibleMax = maxvertex;
    const Scales scales = DataBoxScales(minvertex, maxvertex);
    m_visibleScale[0] = scales.x;
    m_visibleScale[1] = scales.y;
    m_zoomed = (m_visibleScale[0] / m_dataScale[0] > kZoomFactor || m_visibleScale[1] / m_dataScale[1] > kZoomFactor)
                   ? 1
                   : 0;
    return S_OK;
}

// ---- Camera ---------------------------------------------------------------------------------------

HRESULT GD_VellDraw3D::Roll(double fAngle)
{
    return InContext([&] {
        return LoadModelView(Multiply(AxisAngleRotation(fAngle, 0, 0, 1), ModelView()));
    });
}

HRESULT GD_VellDraw3D::Rotate(double fHorizontal, double fVertical)
{
    return InContext([&] {
        const Matrix4 turn = Multiply(AxisAngleRotation(-fHorizontal, 0, 1, 0), AxisAngleRotation(-fVertical, 1, 0, 0));
        return LoadModelView(Multiply(turn, ModelView()));
    });
}

HRESULT GD_VellDraw3D::Move(double fX, double fY, double fZ)
{
    return InContext([&] {
        Matrix4 m = ModelView();
        m[12] += fX;
        m[13] += fZ;
        m[14] -= fY;
        return LoadModelView(m);
    });
}

HRESULT GD_VellDraw3D::MoveWorld(double fX, double fY, double fZ)
{
    return Move(fX, fY, fZ);
}

HRESULT GD_VellDraw3D::RotateWorld(double fHorizontal, double fVertical)
{
    MakeCurrent();
    const auto single = [](double value) { return static_cast<double>(static_cast<float>(value)); };
    const Vec3 centre{single((m_dataMin.x + m_dataMax.x) * 0.5 * m_dataScale[0]),
                      single((m_dataMin.z + m_dataMax.z) * 0.5 * m_dataScale[2]),
                      single((m_dataMin.y + m_dataMax.y) * 0.5 * m_dataScale[1])};
    const auto about = [&](double angle, double x, double y, double z) {
        return Multiply(Multiply(Translation(centre.x, centre.y, centre.z), AxisAngleRotation(angle, x, y, z)),
                        Translation(-centre.x, -centre.y, -centre.z));
    };
    const Matrix4 before = ModelView();
    HRESULT result = S_OK;
    if (fHorizontal != 0)
        result = MultiplyModelView(about(fHorizontal, 0, 1, 0));
    if (fVertical != 0 && SUCCEEDED(result)) {
        const Matrix4 m = ModelView();
        result = MultiplyModelView(about(fVertical, m[0], m[4], m[8]));
    }
    // A turn refused halfway is refused whole.
    if (FAILED(result))
        LoadModelView(before);
    SweepErrors();
    return result;
}

HRESULT GD_VellDraw3D::Home()
{
    SetCamPos({2 * m_dataMax.x - m_dataMin.x, 2 * m_dataMax.y - m_dataMin.y, 2 * m_dataMax.z - m_dataMin.z, 0});
    return SetCamCoi({m_dataMin.x + (m_dataMax.x - m_dataMin.x) * 0.5, m_dataMin.y + (m_dataMax.y - m_dataMin.y) * 0.5,
                      m_dataMin.z + (m_dataMax.z - m_dataMin.z) * 0.5, 0});
}

HRESULT GD_VellDraw3D::GetCamPos(tagVertex* pos)
{
    return InContext([&] {
        const Vec3 eye = CameraPositionNow();
        pos->x = eye.x;
        pos->y = eye.y;
        pos->z = eye.z;
    });
}

HRESULT GD_VellDraw3D::SetCamPos(tagVertex pos)
{
    return InContext([&] {
        const Vec3 c = CameraPositionNow();
        return MultiplyModelView(Translation((c.x - pos.x) * m_dataScale[0], (c.z - pos.z) * m_dataScale[2],
                                             (c.y - pos.y) * m_dataScale[1]));
    });
}

HRESULT GD_VellDraw3D::GetCamCoi(tagVertex* pos)
{
    return InContext([&] {
        const Vec3 c = CameraPositionNow();
        const Matrix4 m = ModelView();
        const double a = c.x * m_visibleScale[0];
        const double b = -(c.y * m_visibleScale[1]);
        const double d = c.z * m_visibleScale[2];
        const double length = std::sqrt(a * a + b * b + d * d);
        pos->x = (a - m[2] * length) / m_visibleScale[0];
        pos->y = -(b - m[6] * length) / m_visibleScale[1];
        pos->z = (d + m[10] * length) / m_visibleScale[2];
    });
}

HRESULT GD_VellDraw3D::SetCamCoi(tagVertex pos)
{
    return InContext([&] {
        const Vec3 c = CameraPositionNow();
        return LoadModelView(rux::space::AimView(ToScene(c.x, c.y, c.z, DataScales()),
                                                 ToScene(pos.x, pos.y, pos.z, DataScales()), m_upRule,
                                                 kDataYInScene, rux::space::Handedness::Right));
    });
}

HRESULT GD_VellDraw3D::GetCamAzimuth(float* azimuth)
{
    return InContext([&] {
        *azimuth = CameraAzimuth(ModelView());
    });
}

HRESULT GD_VellDraw3D::SetCamAzimuth(float azimuth)
{
    return InContext([&] {
        const float current = CameraAzimuth(ModelView());
        return MultiplyModelView(AxisAngleRotation(static_cast<double>(azimuth - current), 0, 1, 0));
    });
}

HRESULT GD_VellDraw3D::GetCamElevation(float* elevation)
{
    return InContext([&] {
        *elevation = CameraElevation(ModelView());
    });
}

HRESULT GD_VellDraw3D::SetCamElevation(float elevation)
{
    return InContext([&] {
        const float current = CameraElevation(ModelView());
        return MultiplyModelView(AxisAngleRotation(static_cast<double>(elevation - current), 1, 0, 0));
    });
}

HRESULT GD_VellDraw3D::GetCamRoll(float* roll)
{
    return InContext([&] {
        *roll = CameraRoll(ModelView());
    });
}

HRESULT GD_VellDraw3D::SetCamRoll(float)
{
    return InContext([&] {
        CameraRoll(ModelView());
    });
}

HRESULT GD_VellDraw3D::GetCamDistance(float* distance)
{
    return InContext([&] {
        const Vec3 c = CameraPositionNow();
        *distance = static_cast<float>(std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z));
    });
}

HRESULT GD_VellDraw3D::SetCamDistance(float distance)
{
    MakeCurrent();
    const Vec3 c = CameraPositionNow();
    const double factor = distance / std::sqrt(c.x * c.x + c.y * c.y + c.z * c.z);
    return SetCamPos({c.x * factor, c.y * factor, c.z * factor, 0});
}

HRESULT GD_VellDraw3D::GetArray(float* array)
{
    return InContext([&] {
        glGetFloatv(GL_MODELVIEW_MATRIX, array);
    });
}

HRESULT GD_VellDraw3D::SetArray(float* array)
{
    if (!array)
        return E_POINTER;
    Matrix4 m{};
    std::copy(array, array + 16, m.begin());
    return InContext([&] {
        return LoadModelView(m);
    });
}

// ---- Picking --------------------------------------------------------------------------------------

HRESULT GD_VellDraw3D::DataToScreen(tagPOINT* screen, tagVertex vertex, int* inClippingRange, int)
{
    MakeCurrent();
    PushSceneView();
    const Viewing viewing = ReadViewing();
    glPopMatrix();
    const Vec3 scene = ToScene(vertex.x, vertex.y, vertex.z, VisibleScales());
    const auto window = rux::space::Project(scene, viewing.modelView, viewing.projection, viewing.viewport);
    const Vec3 at = window.value_or(Vec3{});
    screen->x = static_cast<LONG>(at.x);
    screen->y = static_cast<LONG>(at.y);
    *inClippingRange = window && viewing.viewport.Inside(at.x, at.y) ? 1 : 0;
    SweepErrors();
    return S_OK;
}

std::optional<rux::space::Ray> GD_VellDraw3D::PickRay(POINT screen, double nearDepth, double farDepth) const
{
    PushSceneView();
    const Viewing viewing = ReadViewing();
    glPopMatrix();
    const auto ray = rux::space::PickRay(screen.x, screen.y, nearDepth, farDepth, viewing.modelView,
                                         viewing.projection, viewing.viewport);
    if (!ray)
        return std::nullopt;
    return rux::space::Ray{DataUnits(ray->nearPoint, VisibleScales()), DataUnits(ray->farPoint, VisibleScales())};
}

std::optional<rux::space::Ray> GD_VellDraw3D::PickRayInData(tagPOINT screen)
{
    MakeCurrent();
    // Window depth 100 lies far beyond the far plane, on the same line: a long ray for a steady answer.
    auto ray = PickRay(screen, 1.0, 100.0);
    SweepErrors();
    return ray;
}

HRESULT GD_VellDraw3D::ScreenToData(tagPOINT screen, tagVertex* vertex, int bUseZValue, int* inClippingRange)
{
    MakeCurrent();
    vertex->color = 0;
    if (bUseZValue) {
        PushSceneView();
        const Viewing viewing = ReadViewing();
        glPopMatrix();
        GLfloat depth = 1.0f;
        glReadPixels(screen.x, static_cast<GLint>(m_client.bottom - screen.y), 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT,
                     &depth);
        const auto inverse = rux::space::InverseOf(rux::space::Multiply(viewing.modelView, viewing.projection));
        const auto scene =
            inverse ? rux::space::Unproject(screen.x, screen.y, depth, *inverse, viewing.viewport) : std::nullopt;
        const Vec3 data = DataUnits(scene.value_or(Vec3{}), VisibleScales());
        vertex->x = data.x;
        vertex->y = data.y;
        vertex->z = data.z;
    } else {
        const auto ray = PickRay(screen, 1.0, 0.0).value_or(rux::space::Ray{});
        const Vec3& far = ray.nearPoint;
        const Vec3& near = ray.farPoint;
        const double k = (far.z - vertex->z) / (far.z - near.z);
        vertex->x = far.x + (near.x - far.x) * k;
        vertex->y = far.y + (near.y - far.y) * k;
    }
    *inClippingRange = 1;
    SweepErrors();
    return S_OK;
}

// ---- Export ---------------------------------------------------------------------------------------

void GD_VellDraw3D::StartExportContext(ULONG width, ULONG height)
{
    ExportSlots& slots = m_metafileOn ? g_metafileExport : g_bitmapExport;
    slots.memory = std::make_unique<CDC>();
    slots.memory->CreateCompatibleDC(nullptr);
    // A bottom-up 24-bit DIB section: the caller can read its rows as well as select and blit it.
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), static_cast<LONG>(width), static_cast<LONG>(height), 1, 24, BI_RGB,
                      0, 0, 0, 0, 0};
    void* bits = nullptr;
    slots.bitmap = CreateDIBSection(slots.memory->GetSafeHdc(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    slots.replacedBitmap = slots.memory->SelectObject(static_cast<HGDIOBJ>(slots.bitmap));
    m_dc = slots.memory->GetSafeHdc();
    SetUpPixelFormat(m_dc, FormatDescriptor(PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL));
    slots.context = wglCreateContext(m_dc);
    m_context = slots.context;
    MakeCurrent();
}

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
    if (opflags > 0) {
        slots.savedDC = m_dc;
        slots.savedContext = m_context;
        MakeCurrent();
        const Matrix4 saved = ModelView();
        StartExportContext(width, height);
        if (opflags == 2) {
            m_textsSuppressed = 1;
        } else {
            slots.replacedFont = slots.memory->SelectObject(GetStockObject(ANSI_VAR_FONT));
            CompileGrid();
            wglUseFontBitmaps(m_dc, 0, kCharacterCount, kCharacterListBase);
        }
        PrepareExportFrame();
        LoadModelView(saved);
        SweepErrors();
        return S_OK;
    }
    m_textsSuppressed = 0;
    if (!slots.memory)
        return S_OK;
    glFinish();
    EndExportContext(slots, m_dc, m_context);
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
        const Matrix4 saved = ModelView();
        m_metafileDC = std::make_unique<CMetaFileDC>();
        m_metafileDC->CreateEnhanced(nullptr, nullptr, nullptr, "Graph Object Metafile");
        m_metafileOn = 1;
        StartExportContext(width - 10, height - 90);
        PrepareExportFrame();
        CompileGrid();
        LoadModelView(saved);
        SweepErrors();
        return S_OK;
    }
    if (!m_metafileDC)
        return S_OK;
    const HENHMETAFILE metafile = m_metafileDC->CloseEnhanced();
    m_metafileDC.reset();
    if (hEMF)
        *hEMF = vell::handles::HandleToLong(metafile);
    m_metafileOn = 0;
    EndExportContext(slots, m_dc, m_context);
    // The image went into the metafile; the bitmap it was drawn in is no one's.
    DeleteObject(slots.bitmap);
    slots.bitmap = nullptr;
    SweepErrors();
    return S_OK;
}

} // namespace ruxgl

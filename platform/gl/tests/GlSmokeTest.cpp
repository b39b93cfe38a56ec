// Rendering on Mesa's software rasteriser through both back ends: into virtual windows presented
// by SwapBuffers, with text from the font lists, and into a memory DC's bitmap.
#include "platform/gl/Wgl.h"

#include "platform/gdi/BitmapDC.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/VirtualWindow.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vell {
namespace {

// Fills a descriptor for 24-bit RGBA colour with a 16-bit depth buffer on the main plane; only the
// flags differ between the window and bitmap cases, and ChoosePixelFormat matches the DC against
// them.
constexpr PIXELFORMATDESCRIPTOR Descriptor(DWORD flags)
{
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    descriptor.nVersion = 1;
    descriptor.dwFlags = flags;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 24;
    descriptor.cDepthBits = 16;
    descriptor.iLayerType = PFD_MAIN_PLANE;
    return descriptor;
}

// Window formats are double-buffered, so a frame reaches the window only at SwapBuffers; bitmap
// formats draw straight into the bitmap selected into the DC.
constexpr DWORD kWindowFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
constexpr DWORD kBitmapFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL;
// Pins the combined flag values at compile time, so a change to any of these constants fails the
// build rather than the format matching.
static_assert(kWindowFlags == 0x25 && kBitmapFlags == 0x28);

// Writes 8-bit RGB rows; each pixel goes through PixelToColor and only its red, green and blue are
// kept. Answers false when the file cannot be opened, libpng fails or closing fails.
bool WritePng(const PixelBuffer& image, const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here; both structs are freed and the file closed
    // before answering false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, image.Width(), image.Height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One buffer of three bytes per pixel, reused for every row; the size_t cast keeps the product
    // out of int.
    std::vector<png_byte> row(static_cast<std::size_t>(image.Width()) * 3);
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const COLORREF color = PixelToColor(image.At(x, y));
            row[3 * x] = GetRValue(color);
            row[3 * x + 1] = GetGValue(color);
            row[3 * x + 2] = GetBValue(color);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// A virtual window with a DC and a context of its own, current after construction.
struct GlWindow {
    // Uses EXPECT rather than ASSERT, since gtest's fatal assertions only return from void
    // functions. A failed step still leaves an object the destructor tears down.
    GlWindow(int width, int height)
    {
        hwnd = CreateVirtualWindow(width, height);
        dc = GetDC(hwnd);
        const PIXELFORMATDESCRIPTOR descriptor = Descriptor(kWindowFlags);
        const int format = ChoosePixelFormat(dc, &descriptor);
        EXPECT_NE(format, 0);
        EXPECT_TRUE(SetPixelFormat(dc, format, &descriptor));
        context = wglCreateContext(dc);
        EXPECT_NE(context, nullptr);
        EXPECT_TRUE(wglMakeCurrent(dc, context));
    }
    ~GlWindow()
    {
        // Releases the current context only if it is this window's, so destroying one window
        // leaves another window's context current.
        if (wglGetCurrentContext() == context)
            wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context);
        ReleaseDC(hwnd, dc);
        DestroyWindow(hwnd);
    }
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    HWND hwnd = nullptr;
    HDC dc = nullptr;
    HGLRC context = nullptr;
};

// Clears depth as well, since both descriptors ask for a depth buffer.
void ClearTo(float red, float green, float blue)
{
    glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

class GlSmokeTest : public ::testing::TestWithParam<const char*> {
protected:
    // The backend name goes into the environment before any context is made; the first test checks
    // that CurrentBackendName reports it.
    void SetUp() override { ::setenv("VELL_GL_BACKEND", GetParam(), 1); }
    void TearDown() override
    {
        // Drops a context left current by a failed assertion before the next test switches
        // backend.
        wglMakeCurrent(nullptr, nullptr);
        ::unsetenv("VELL_GL_BACKEND");
    }
};

TEST_P(GlSmokeTest, WindowShowsTheClearedFrameATriangleAndTextAfterSwapBuffers)
{
    GlWindow window(64, 48);
    ASSERT_STREQ(vell::gl::CurrentBackendName(), GetParam());
    LOGFONT logFont{};
    // A negative height asks for a character height of 11 pixels rather than a cell height.
    logFont.lfHeight = -11;
    std::strcpy(logFont.lfFaceName, "Arial");
    const HFONT font = CreateFontIndirect(&logFont);
    const HGDIOBJ previousFont = SelectObject(window.dc, font);
    // Builds 256 display lists from the font selected into the DC, list 1000 + c for character
    // code c, so the font must be selected first.
    ASSERT_TRUE(wglUseFontBitmaps(window.dc, 0, 256, 1000));

    ClearTo(0.0f, 0.0f, 1.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Window pixels, y downward.
    gluOrtho2D(0.0, 64.0, 48.0, 0.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1.0f, 0.0f, 0.0f);
    glBegin(GL_TRIANGLES);
    // At y = 8 the triangle spans about x = 14.5 to 49.5, so (32, 8) lies inside. No part reaches
    // x < 8, so (4, 20) stays blue, and the top edge is at y = 2, so (62, 1) is outside.
    glVertex2i(8, 2);
    glVertex2i(56, 2);
    glVertex2i(32, 24);
    glEnd();

    const char text[] = "Hi 42";
    const int length = static_cast<int>(std::strlen(text));
    const POINT origin{3, 40};
    glColor3f(1.0f, 1.0f, 1.0f);
    glRasterPos2i(origin.x, origin.y);
    // Each byte of the string is added to 1000, so 'H' calls list 1000 + 'H'. Each list draws its
    // glyph at the raster position and moves it right by the glyph's advance.
    glListBase(1000);
    glCallLists(length, GL_UNSIGNED_BYTE, text);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Nothing shows before the swap.
    EXPECT_EQ(VirtualWindowImage(window.hwnd).At(2, 46), kOpaqueAlpha);
    ASSERT_TRUE(SwapBuffers(window.dc));
    const PixelBuffer image = VirtualWindowImage(window.hwnd);
    ASSERT_EQ(image.Width(), 64);
    ASSERT_EQ(image.Height(), 48);
    // One file per backend, such as gl_smoke_egl.png, in the working directory.
    EXPECT_TRUE(WritePng(image, std::string("gl_smoke_") + GetParam() + ".png"));

    EXPECT_EQ(PixelToColor(image.At(62, 1)), RGB(0, 0, 255)) << "cleared corner";
    EXPECT_EQ(PixelToColor(image.At(32, 8)), RGB(255, 0, 0)) << "inside the triangle";
    EXPECT_EQ(PixelToColor(image.At(4, 20)), RGB(0, 0, 255)) << "beside the triangle";

    SIZE extent{};
    // The extent and metrics come from the same DC and font the lists were built from, so they
    // bound where the glyphs may land.
    ASSERT_TRUE(GetTextExtentPoint32(window.dc, text, length, &extent));
    TEXTMETRIC metrics{};
    CDC::FromHandle(window.dc)->GetTextMetrics(&metrics);
    // The text stands on the baseline at the raster position; a pixel of slack for GL's rounding.
    const RECT box{origin.x - 1, origin.y - metrics.tmAscent - 1, origin.x + extent.cx + 1,
                   origin.y + metrics.tmDescent + 1};
    // Only pure white counts as text: the triangle is red and the background blue. The box's right
    // and bottom edges are exclusive.
    int textPixels = 0;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            if (PixelToColor(image.At(x, y)) != RGB(255, 255, 255))
                continue;
            ++textPixels;
            EXPECT_TRUE(x >= box.left && x < box.right && y >= box.top && y < box.bottom)
                << "text pixel (" << x << ", " << y << ") outside the extent";
        }
    }
    // More than 10 keeps lists that drew nothing from passing the box check with no pixels to
    // test.
    EXPECT_GT(textPixels, 10);
    // The glyphs' advances add up to the extent: the last character ends near its right edge.
    int rightmost = 0;
    // Scans only the text rows, so nothing else in the picture can raise the rightmost column.
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = 0; x < image.Width(); ++x)
            if (PixelToColor(image.At(x, y)) == RGB(255, 255, 255))
                rightmost = std::max(rightmost, x);
    // With an extent of 30, the bound is 3 + 30 - 4 = 29; the four columns allow for blank columns
    // at the end of the last glyph's advance.
    EXPECT_GE(rightmost, origin.x + extent.cx - 4);

    // Puts the previous font back before deleting, since a font still selected into a DC should
    // not be deleted.
    SelectObject(window.dc, previousFont);
    DeleteObject(font);
}

TEST_P(GlSmokeTest, TwoWindowsWithContextsMadeCurrentInTurnKeepTheirPictures)
{
    GlWindow first(16, 12);
    // The second window's constructor makes its own context current, leaving first's green frame
    // unpresented in its back buffer.
    ClearTo(0.0f, 1.0f, 0.0f);
    GlWindow second(20, 10);
    ClearTo(1.0f, 1.0f, 0.0f);
    ASSERT_TRUE(SwapBuffers(second.dc));
    // SwapBuffers fails on a DC whose context is not the current one.
    EXPECT_FALSE(SwapBuffers(first.dc)) << "first's context is no longer current";

    // Presenting first only now shows green, so each context keeps its back buffer across
    // switches.
    ASSERT_TRUE(wglMakeCurrent(first.dc, first.context));
    ASSERT_TRUE(SwapBuffers(first.dc));
    ASSERT_TRUE(wglMakeCurrent(second.dc, second.context));
    ASSERT_TRUE(SwapBuffers(second.dc));

    // Compares every pixel against the opaque clear colour.
    EXPECT_EQ(VirtualWindowImage(first.hwnd), PixelBuffer(16, 12, ColorToPixel(RGB(0, 255, 0))));
    EXPECT_EQ(VirtualWindowImage(second.hwnd), PixelBuffer(20, 10, ColorToPixel(RGB(255, 255, 0))));
}

TEST_P(GlSmokeTest, BitmapContextFillsTheMemoryDCsBitmap)
{
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    const HBITMAP bitmap = CreateBitmap(24, 16, 1, 32, nullptr);
    // The bitmap format applies to this memory DC only while a bitmap is selected for the context
    // to draw into.
    const HGDIOBJ previous = memory.SelectObject(static_cast<HGDIOBJ>(bitmap));
    const HDC dc = memory.GetSafeHdc();
    const PIXELFORMATDESCRIPTOR descriptor = Descriptor(kBitmapFlags);
    const int format = ChoosePixelFormat(dc, &descriptor);
    ASSERT_NE(format, 0);
    ASSERT_TRUE(SetPixelFormat(dc, format, &descriptor));
    const HGLRC context = wglCreateContext(dc);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(wglMakeCurrent(dc, context));
    ClearTo(1.0f, 0.0f, 1.0f);
    // Makes the clear reach the bitmap before GDI reads it.
    glFinish();

    // Read while the context draws: a blit and GetPixel see the frame so far.
    BitmapDC copy(24, 16, RGB(0, 0, 0));
    ASSERT_TRUE(copy.BitBlt(0, 0, 24, 16, &memory, 0, 0, SRCCOPY));
    EXPECT_EQ(copy.GetPixel(5, 5), RGB(255, 0, 255));
    EXPECT_EQ(memory.GetPixel(23, 15), RGB(255, 0, 255));

    // No glFinish this time; releasing the context must still leave the cyan frame in the bitmap.
    ClearTo(0.0f, 1.0f, 1.0f);
    ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
    EXPECT_EQ(BitmapOf(bitmap)->pixels, PixelBuffer(24, 16, ColorToPixel(RGB(0, 255, 255))));

    EXPECT_TRUE(wglDeleteContext(context));
    // Selects the previous bitmap back before deleting this one, which must not still be selected.
    memory.SelectObject(previous);
    DeleteObject(bitmap);
}

// Names the instances after the backend, so tests end in /egl and /osmesa.
INSTANTIATE_TEST_SUITE_P(Backends, GlSmokeTest, ::testing::Values("egl", "osmesa"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(WglTest, PixelFormatsFitTheirDCsAndContextsNeedOne)
{
    const HWND hwnd = CreateVirtualWindow(8, 8);
    const HDC window = GetDC(hwnd);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
    const HDC bitmapDC = memory.GetSafeHdc();
    const PIXELFORMATDESCRIPTOR windowFormat = Descriptor(kWindowFlags);
    const PIXELFORMATDESCRIPTOR bitmapFormat = Descriptor(kBitmapFlags);
    const PIXELFORMATDESCRIPTOR noOpenGL = Descriptor(PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER);

    struct Row {
        const char* name;
        HDC dc;
        const PIXELFORMATDESCRIPTOR* descriptor;
        bool found;
    };
    // A format is found only when its draw-to flag fits the kind of DC and OpenGL support is asked
    // for; a null descriptor and an unknown handle find none.
    const Row rows[] = {
        {"window format on a window DC", window, &windowFormat, true},
        {"bitmap format on a memory DC", bitmapDC, &bitmapFormat, true},
        {"window format on a memory DC", bitmapDC, &windowFormat, false},
        {"bitmap format on a window DC", window, &bitmapFormat, false},
        {"without OpenGL", window, &noOpenGL, false},
        {"without a descriptor", window, nullptr, false},
        {"a made-up DC", reinterpret_cast<HDC>(static_cast<std::uintptr_t>(0x2123456)), &windowFormat, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ChoosePixelFormat(row.dc, row.descriptor) != 0, row.found) << row.name;

    // Context creation needs a pixel format set on the DC first.
    EXPECT_EQ(wglCreateContext(window), nullptr) << "no format set yet";
    const int format = ChoosePixelFormat(window, &windowFormat);
    // The bitmap format's index is refused on a window DC, and the window format can still be set
    // afterwards.
    EXPECT_FALSE(SetPixelFormat(window, ChoosePixelFormat(bitmapDC, &bitmapFormat), &bitmapFormat));
    ASSERT_TRUE(SetPixelFormat(window, format, &windowFormat));
    // Setting the format the DC already has succeeds.
    EXPECT_TRUE(SetPixelFormat(window, format, &windowFormat)) << "the same format again";
    EXPECT_EQ(GetPixelFormat(window), format);

    const HGLRC context = wglCreateContext(window);
    ASSERT_NE(context, nullptr);
    // The memory DC was never given the format the context was made for.
    EXPECT_FALSE(wglMakeCurrent(bitmapDC, context)) << "a DC of another format";
    EXPECT_FALSE(SwapBuffers(window)) << "nothing current";
    ASSERT_TRUE(wglDeleteContext(context));
    // Once deleted, the handle is refused both for making current and for deleting again.
    EXPECT_FALSE(wglMakeCurrent(window, context)) << "a deleted context";
    EXPECT_FALSE(wglDeleteContext(context));
    ReleaseDC(hwnd, window);
    DestroyWindow(hwnd);
}

} // namespace
} // namespace vell

/*
 * Implements the Windows OpenGL binding on top of the render back ends and the DC layer. Pixel
 * formats are recorded per DC in a process-wide map, contexts live in a handle table, and each
 * thread keeps its current context and DC in thread-locals. A context's owning thread and target
 * are written under the bookkeeping mutex, so a second thread cannot make it current. A program
 * calls SetPixelFormat on a DC, wglCreateContext from it, wglMakeCurrent, then draws and calls
 * SwapBuffers. Window frames reach the virtual window's image on swap; memory-DC frames reach the
 * selected bitmap on swap, on release and when the DC layer asks for pending pixels.
 */
#include "platform/gl/Wgl.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/HandleTable.h"
#include "platform/gdi/VirtualWindow.h"
#include "platform/gl/GlBackend_p.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <unordered_map>
#include <vector>

namespace vell::gl {

namespace {

// Format numbers handed out by ChoosePixelFormat; 0 means no format everywhere in this file.
constexpr int kWindowFormat = 1;
constexpr int kBitmapFormat = 2;

struct Context {
    std::unique_ptr<RenderContext> render;
    // The format of the DC the context was created from; wglMakeCurrent accepts only DCs with this
    // same format.
    int format = 0;
    // Guarded by the bookkeeping mutex: which thread has the context current, with which DC.
    std::thread::id thread;
    HDC target = nullptr;
};

using ContextTable = HandleTable<Context>;

ContextTable& Contexts()
{
    // Never destroyed, so handle lookups from any thread stay valid until the process ends.
    static auto* table = new ContextTable(HandleTag::GlContext);
    return *table;
}

// Pixel formats by DC and the contexts current on threads.
struct Bookkeeping {
    std::mutex mutex;
    // Keyed by the DC's handle-table value; SetPixelFormat adds entries and none of the calls here
    // erases one.
    std::unordered_map<std::uint32_t, int> formats;
};

Bookkeeping& Books()
{
    static auto* books = new Bookkeeping;
    return *books;
}

// Read and written without the mutex because only the thread they belong to touches them.
thread_local HGLRC t_context = nullptr;
thread_local HDC t_dc = nullptr;

std::uint32_t DcKey(HDC dc)
{
    return HandleTable<DeviceContext>::ValueOf(dc);
}

// The format a DC can take: windows draw double-buffered, memory DCs into their bitmap.
int FormatFor(HDC dc)
{
    const std::shared_ptr<DeviceContext> device = DeviceContext::FromHandle(dc);
    if (!device)
        return 0;
    // A DC tied to a window takes the window format, checked before the memory-DC test.
    if (WindowFromDC(dc))
        return kWindowFormat;
    // A DC that is neither tied to a window nor a memory DC has no format.
    return device->ObjectType() == OBJ_MEMDC ? kBitmapFormat : 0;
}

int FormatOf(HDC dc)
{
    // A handle that no longer names a DC reports 0 even if its key is still in the map.
    if (!DeviceContext::FromHandle(dc))
        return 0;
    Bookkeeping& books = Books();
    std::lock_guard lock(books.mutex);
    const auto it = books.formats.find(DcKey(dc));
    return it == books.formats.end() ? 0 : it->second;
}

// The size the context draws at: the window's client area or the selected bitmap.
bool TargetSize(HDC dc, int format, int& width, int& height)
{
    if (format == kWindowFormat) {
        RECT client{};
        if (!GetClientRect(WindowFromDC(dc), &client))
            return false;
        // The client rect starts at 0,0, so right and bottom are the width and height.
        width = client.right;
        height = client.bottom;
        return true;
    }
    const std::shared_ptr<DeviceContext> device = DeviceContext::FromHandle(dc);
    // A memory DC with no selected bitmap has no size to draw at, so making the context current
    // fails.
    if (!device || !device->State().Bitmap())
        return false;
    width = device->State().Bitmap()->pixels.Width();
    height = device->State().Bitmap()->pixels.Height();
    return true;
}

void CopyInto(PixelBuffer& target, const PixelBuffer& frame)
{
    // Copies only the overlap: a 10×10 frame into a 4×3 target writes 4×3 pixels, and a larger
    // target keeps its pixels outside the frame.
    const int width = std::min(target.Width(), frame.Width());
    const int height = std::min(target.Height(), frame.Height());
    for (int y = 0; y < height; ++y) {
        const Pixel* source = frame.Row(y);
        Pixel* row = target.Row(y);
        // Each copied pixel is ORed with kOpaqueAlpha, so the target is opaque wherever a frame
        // landed.
        for (int x = 0; x < width; ++x)
            row[x] = source[x] | kOpaqueAlpha;
    }
}

// Brings the frame of the context current on this thread into the memory DC's bitmap.
bool BringFrameIntoBitmap(Context& context, HDC dc)
{
    const std::shared_ptr<DeviceContext> device = DeviceContext::FromHandle(dc);
    if (!device || !device->State().Bitmap())
        return false;
    PixelBuffer frame;
    // The GL read reaches this context only while it is current on the calling thread.
    if (!context.render->ReadFrame(frame))
        return false;
    CopyInto(device->State().Bitmap()->pixels, frame);
    return true;
}

// Ends the calling thread's current context, bringing in what it drew into a bitmap.
void ReleaseCurrentContext()
{
    if (!t_context)
        return;
    const std::shared_ptr<Context> context = Contexts().Find(ContextTable::ValueOf(t_context));
    // The thread-locals are cleared before the lookup is checked, so a context deleted in the
    // meantime still leaves the thread with nothing current.
    const HDC dc = std::exchange(t_dc, nullptr);
    t_context = nullptr;
    if (!context)
        return;
    // A bitmap target gets its final frame before release, and the DC's pending-pixels hook is
    // dropped because no context draws into it any more.
    if (context->format == kBitmapFormat) {
        BringFrameIntoBitmap(*context, dc);
        if (const std::shared_ptr<DeviceContext> device = DeviceContext::FromHandle(dc))
            device->SetPendingPixels(nullptr);
    }
    // The back end is released outside the lock; only the owner and target fields need the mutex.
    context->render->ReleaseCurrent();
    std::lock_guard lock(Books().mutex);
    context->thread = {};
    context->target = nullptr;
}

std::unique_ptr<RenderContext> CreateRenderContext()
{
    // Read on every creation, so changing the variable affects later contexts; any other value, or
    // none, tries EGL first and falls back to OSMesa.
    const char* forced = std::getenv("VELL_GL_BACKEND");
    const std::string_view backend = forced ? forced : "";
    if (backend == "osmesa")
        return CreateOSMesaContext();
    if (backend == "egl")
        return CreateEglContext();
    std::unique_ptr<RenderContext> context = CreateEglContext();
    return context ? std::move(context) : CreateOSMesaContext();
}

// Character bitmaps for glBitmap: rows bottom first, one bit per pixel from the left, set where
// the character covers the cell.
std::vector<GLubyte> GlyphBits(CDC& dc, int width, int height)
{
    // Rows are padded only to whole bytes: a 10-pixel-wide glyph takes 2 bytes per row, matching
    // the unpack alignment of 1 that wglUseFontBitmaps sets.
    const int stride = (width + 7) / 8;
    std::vector<GLubyte> bits(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        // DC row y goes to GL row height-1-y because glBitmap reads rows from the bottom.
        GLubyte* row = bits.data() + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            const COLORREF pixel = dc.GetPixel(x, y);
            const int brightness = GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel);
            // A pixel counts as covered when its average channel is below 128, as the glyphs are
            // drawn black on white.
            if (brightness < 3 * 128)
                row[x / 8] = static_cast<GLubyte>(row[x / 8] | (0x80 >> (x % 8)));
        }
    }
    return bits;
}

} // namespace

const char* CurrentBackendName()
{
    // Returns an empty string, not null, when nothing is current or the handle is stale.
    if (!t_context)
        return "";
    const std::shared_ptr<Context> context = Contexts().Find(ContextTable::ValueOf(t_context));
    return context ? context->render->Name() : "";
}

} // namespace vell::gl

using namespace vell::gl;
using vell::DeviceContext;
using vell::PixelBuffer;

int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* descriptor)
{
    // Every request must ask for OpenGL support; a null descriptor asks for nothing.
    if (!descriptor || !(descriptor->dwFlags & PFD_SUPPORT_OPENGL))
        return 0;
    const int format = FormatFor(dc);
    // The DC's kind decides the format and the flags must agree with it: a window DC asking only
    // for PFD_DRAW_TO_BITMAP gets 0.
    if (format == kWindowFormat && (descriptor->dwFlags & PFD_DRAW_TO_WINDOW))
        return kWindowFormat;
    if (format == kBitmapFormat && (descriptor->dwFlags & PFD_DRAW_TO_BITMAP))
        return kBitmapFormat;
    return 0;
}

BOOL SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR*)
{
    // Format 0, or a format the DC's kind does not take, is refused before the map is touched.
    if (format == 0 || format != FormatFor(dc))
        return FALSE;
    Bookkeeping& books = Books();
    std::lock_guard lock(books.mutex);
    // emplace keeps an existing entry: repeating the same format succeeds, and a different one
    // fails and leaves the first in place.
    const auto [it, added] = books.formats.emplace(DcKey(dc), format);
    return added || it->second == format;
}

int GetPixelFormat(HDC dc)
{
    return FormatOf(dc);
}

HGLRC wglCreateContext(HDC dc)
{
    const int format = FormatOf(dc);
    if (format == 0)
        return nullptr;
    // The back end is chosen per context, so two contexts may use different back ends.
    std::unique_ptr<RenderContext> render = CreateRenderContext();
    if (!render)
        return nullptr;
    auto context = std::make_shared<Context>();
    context->render = std::move(render);
    context->format = format;
    // The table holds the context; the returned handle resolves to it until wglDeleteContext
    // removes it.
    return ContextTable::HandleOf<HGLRC>(Contexts().Add(std::move(context)));
}

BOOL wglMakeCurrent(HDC dc, HGLRC hglrc)
{
    // A null context releases whatever is current and always succeeds; dc is ignored.
    if (!hglrc) {
        ReleaseCurrentContext();
        return TRUE;
    }
    const std::shared_ptr<Context> context = Contexts().Find(ContextTable::ValueOf(hglrc));
    const std::shared_ptr<DeviceContext> device = DeviceContext::FromHandle(dc);
    if (!context || !device || FormatOf(dc) != context->format)
        return FALSE;
    {
        std::lock_guard lock(Books().mutex);
        // Fails only when another thread owns the context; making it current again on its own
        // thread is allowed.
        if (context->thread != std::thread::id() && context->thread != std::this_thread::get_id())
            return FALSE;
    }
    int width = 0;
    int height = 0;
    // The size is read before the old context is released, so a failure here leaves the thread's
    // current context unchanged.
    if (!TargetSize(dc, context->format, width, height))
        return FALSE;
    // The old context, possibly this same one on another DC, is released first so a bitmap target
    // gets its frame.
    ReleaseCurrentContext();
    if (!context->render->MakeCurrent(width, height)) {
        // A failed MakeCurrent may leave the back end bound, so it is released; the thread then
        // has no current context because the previous one was already released.
        context->render->ReleaseCurrent();
        return FALSE;
    }
    {
        std::lock_guard lock(Books().mutex);
        context->thread = std::this_thread::get_id();
        context->target = dc;
    }
    t_context = hglrc;
    t_dc = dc;
    if (context->format == kBitmapFormat) {
        // Whoever reads the DC while the context draws sees the frame so far.
        device->SetPendingPixels([hglrc, dc] {
            if (t_context != hglrc || t_dc != dc)
                return;
            if (const std::shared_ptr<Context> current = Contexts().Find(ContextTable::ValueOf(hglrc)))
                BringFrameIntoBitmap(*current, dc);
        });
    }
    return TRUE;
}

BOOL wglDeleteContext(HGLRC hglrc)
{
    const std::shared_ptr<Context> context = Contexts().Find(ContextTable::ValueOf(hglrc));
    if (!context)
        return FALSE;
    // Releasing first lets the owning thread delete its own current context.
    if (t_context == hglrc)
        ReleaseCurrentContext();
    {
        std::lock_guard lock(Books().mutex);
        // Still owned by another thread, so deletion is refused and the context stays in the
        // table.
        if (context->thread != std::thread::id())
            return FALSE;
    }
    Contexts().Remove(ContextTable::ValueOf(hglrc));
    return TRUE;
}

HGLRC wglGetCurrentContext()
{
    return t_context;
}

HDC wglGetCurrentDC()
{
    return t_dc;
}

BOOL SwapBuffers(HDC dc)
{
    // Only the DC the context was made current on can be swapped.
    if (!t_context || !dc || t_dc != dc)
        return FALSE;
    const std::shared_ptr<Context> context = Contexts().Find(ContextTable::ValueOf(t_context));
    if (!context)
        return FALSE;
    if (context->format == kBitmapFormat)
        return BringFrameIntoBitmap(*context, dc) ? TRUE : FALSE;
    PixelBuffer frame;
    if (!context->render->ReadFrame(frame))
        return FALSE;
    // The window's image is edited in place: a larger frame is cut at the client edge, and a
    // smaller one leaves the rest of the image as it was.
    return vell::EditVirtualWindowImage(WindowFromDC(dc),
                                        [&frame](vell::PixelBuffer& image) { CopyInto(image, frame); });
}

BOOL wglUseFontBitmaps(HDC dc, DWORD first, DWORD count, DWORD listBase)
{
    const std::shared_ptr<DeviceContext> device = DeviceContext::FromHandle(dc);
    if (!t_context || !device)
        return FALSE;
    // The characters as our DC layer draws them: a screen-compatible DC with the same font.
    CDC glyphs;
    // A memory DC compatible with the screen renders the glyphs with the target DC's font.
    if (!glyphs.CreateCompatibleDC(nullptr))
        return FALSE;
    glyphs.SelectObject(static_cast<HGDIOBJ>(device->State().FontHandle()));
    TEXTMETRIC metrics{};
    glyphs.GetTextMetrics(&metrics);
    // A negative height from the metrics is clamped to 0, which gives every character an empty
    // bitmap.
    const int height = std::max<int>(metrics.tmHeight, 0);

    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    // Byte alignment matches the rows from GlyphBits, padded only to a whole byte;
    // most-significant-bit first matches its bit order.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    for (DWORD i = 0; i < count; ++i) {
        // The character code is cast to char, so only the low 8 bits of first + i pick the glyph.
        const char character = static_cast<char>(first + i);
        const int width = std::max<int>(glyphs.GetTextExtent(&character, 1).cx, 0);
        std::vector<GLubyte> bits;
        if (width > 0 && height > 0) {
            // Each character gets a fresh 32-bit cell exactly its extent wide, painted white and
            // drawn in black so GlyphBits can threshold it.
            const HBITMAP cell = CreateBitmap(width, height, 1, 32, nullptr);
            const HGDIOBJ previous = glyphs.SelectObject(static_cast<HGDIOBJ>(cell));
            glyphs.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
            glyphs.SetBkMode(TRANSPARENT);
            glyphs.SetTextColor(RGB(0, 0, 0));
            glyphs.TextOut(0, 0, &character, 1);
            bits = GlyphBits(glyphs, width, height);
            // The previous bitmap is selected back before the cell is deleted, so the DC never
            // holds a deleted bitmap.
            glyphs.SelectObject(previous);
            DeleteObject(cell);
        }
        // Each list is compiled even when no bitmap was drawn: glBitmap with a zero size and null
        // data only moves the raster position by the width.
        glNewList(listBase + i, GL_COMPILE);
        // A y origin of tmDescent puts the cell's bottom row that far below the raster position,
        // leaving the raster position on the baseline.
        glBitmap(bits.empty() ? 0 : width, bits.empty() ? 0 : height, 0.0f, static_cast<GLfloat>(metrics.tmDescent),
                 static_cast<GLfloat>(width), 0.0f, bits.empty() ? nullptr : bits.data());
        glEndList();
    }
    glPopClientAttrib();
    // Any pending GL error reports failure, including one raised before this call.
    return glGetError() == GL_NO_ERROR ? TRUE : FALSE;
}

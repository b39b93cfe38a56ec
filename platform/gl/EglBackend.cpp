/*
 * Provides the EGL back end for offscreen OpenGL rendering without a window system. Display()
 * opens one process-wide display on Mesa's surfaceless platform on first use. CreateEglContext
 * makes a desktop compatibility-profile context on that display. Each EglRenderContext draws into
 * its own framebuffer object with colour and depth renderbuffers sized to the target. The
 * framebuffer entry points are loaded the first time any context is made current and are then
 * shared by all contexts. ReadFrame reads the framebuffer bound by MakeCurrent and turns it top
 * row first.
 */
#include "platform/gl/GlBackend_p.h"

// No window system: keep EGL's platform headers from pulling in X11.
#define EGL_NO_X11
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vell::gl {

namespace {

// Matches name as a whole space-separated word, so a name that is a prefix of a longer entry (say
// "EGL_X_a" inside "EGL_X_ab") does not count as present. A null list, which eglQueryString
// returns on failure, has no extensions.
bool HasExtension(const char* extensions, const char* name)
{
    if (!extensions)
        return false;
    const std::size_t length = std::strlen(name);
    // Each hit is checked for word boundaries; the search then resumes after the matched text.
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + length, name)) {
        const bool startsWord = at == extensions || at[-1] == ' ';
        const bool endsWord = at[length] == '\0' || at[length] == ' ';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

// The framebuffer object calls, which GL 1.1 lacks; loaded once a context is current.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;

    // Can be called repeatedly: genFramebuffers doubles as the loaded flag, so it is cleared when
    // any entry point is missing and the next call tries again.
    bool Load()
    {
        if (genFramebuffers)
            return true;
        genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(eglGetProcAddress("glGenFramebuffers"));
        bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(eglGetProcAddress("glBindFramebuffer"));
        genRenderbuffers = reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(eglGetProcAddress("glGenRenderbuffers"));
        bindRenderbuffer = reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(eglGetProcAddress("glBindRenderbuffer"));
        renderbufferStorage =
            reinterpret_cast<PFNGLRENDERBUFFERSTORAGEPROC>(eglGetProcAddress("glRenderbufferStorage"));
        framebufferRenderbuffer =
            reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(eglGetProcAddress("glFramebufferRenderbuffer"));
        checkFramebufferStatus =
            reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(eglGetProcAddress("glCheckFramebufferStatus"));
        const bool loaded = genFramebuffers && bindFramebuffer && genRenderbuffers && bindRenderbuffer
                            && renderbufferStorage && framebufferRenderbuffer && checkFramebufferStatus;
        if (!loaded)
            genFramebuffers = nullptr;
        return loaded;
    }
};

// One surfaceless display for the process, started on first use and never ended: contexts of any
// thread share it.
struct SurfacelessDisplay {
    // Stays EGL_NO_DISPLAY when any step of the constructor fails; CreateEglContext checks it to
    // report the back end as unavailable.
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    FramebufferCalls calls;

    // Each check returns early and leaves display empty; once eglInitialize has succeeded, a later
    // failure terminates the candidate so no initialised display is left behind.
    SurfacelessDisplay()
    {
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
            return;
        const auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay)
            return;
        // No attribute list: the default device of the surfaceless platform.
        EGLDisplay candidate = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0;
        EGLint minor = 0;
        if (candidate == EGL_NO_DISPLAY || !eglInitialize(candidate, &major, &minor))
            return;
        const char* extensions = eglQueryString(candidate, EGL_EXTENSIONS);
        // Surfaceless contexts are required because MakeCurrent passes EGL_NO_SURFACE for both the
        // draw and the read surface.
        if (!HasExtension(extensions, "EGL_KHR_surfaceless_context")) {
            eglTerminate(candidate);
            return;
        }
        const EGLint attributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLint count = 0;
        // When no config is found, contexts are created without one, but only if the display
        // supports that; otherwise the display is given up.
        if (!eglChooseConfig(candidate, attributes, &config, 1, &count) || count == 0) {
            if (!HasExtension(extensions, "EGL_KHR_no_config_context")) {
                eglTerminate(candidate);
                return;
            }
            config = EGL_NO_CONFIG_KHR;
        }
        display = candidate;
    }
};

SurfacelessDisplay& Display()
{
    // The function-local static makes first-use construction thread-safe; never deleting it lets a
    // context destroyed late in shutdown still reach the display.
    static auto* display = new SurfacelessDisplay;
    return *display;
}

class EglRenderContext final : public RenderContext {
public:
    explicit EglRenderContext(EGLContext context) : m_context(context) { }
    ~EglRenderContext() override { eglDestroyContext(Display().display, m_context); }

    bool MakeCurrent(int width, int height) override
    {
        SurfacelessDisplay& display = Display();
        // The bound API is per-thread EGL state, so it is set on every call in case this thread
        // last bound another API.
        eglBindAPI(EGL_OPENGL_API);
        if (!eglMakeCurrent(display.display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context))
            return false;
        if (!display.calls.Load())
            return false;
        const FramebufferCalls& gl = display.calls;
        // The framebuffer and its two renderbuffers are created once, on the first MakeCurrent
        // that gets this far, and reused after that.
        const bool first = m_framebuffer == 0;
        if (first) {
            gl.genFramebuffers(1, &m_framebuffer);
            gl.genRenderbuffers(2, m_renderbuffers);
        }
        gl.bindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        // Storage is reallocated only when the size changes, so a call with the same size keeps
        // the previous frame's pixels.
        if (first || width != m_width || height != m_height) {
            // A framebuffer cannot be empty: a minimised window keeps one pixel nobody sees.
            const int storedWidth = std::max(width, 1);
            const int storedHeight = std::max(height, 1);
            gl.bindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[0]);
            gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, storedWidth, storedHeight);
            gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_renderbuffers[0]);
            gl.bindRenderbuffer(GL_RENDERBUFFER, m_renderbuffers[1]);
            gl.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, storedWidth, storedHeight);
            gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_renderbuffers[1]);
            // The requested size is recorded, not the clamped one, so ReadFrame of a 0×0 target
            // gives an empty frame while the storage stays 1×1.
            m_width = width;
            m_height = height;
        }
        // An incomplete framebuffer reports failure with the context still current; wglMakeCurrent
        // then releases it.
        if (gl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return false;
        // As a context first made current on a window: the viewport covers it.
        if (first)
            glViewport(0, 0, m_width, m_height);
        return true;
    }

    void ReleaseCurrent() override
    {
        eglBindAPI(EGL_OPENGL_API);
        // Unbinds surface and context from this thread; the context itself lives on for the next
        // MakeCurrent.
        eglMakeCurrent(Display().display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }

    bool ReadFrame(PixelBuffer& frame) override
    {
        // Sized from the last MakeCurrent, so a 0×0 target returns an empty frame at once without
        // touching GL.
        frame = PixelBuffer(m_width, m_height);
        if (frame.IsEmpty())
            return true;
        Display().calls.bindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFinish();
        std::vector<Pixel> rows(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height));
        // The pack state is saved and reset so the program's own settings cannot pad or offset
        // rows; alignment 4 adds no padding because each BGRA pixel is 4 bytes.
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
        glReadPixels(0, 0, m_width, m_height, GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
        glPopClientAttrib();
        // GL counts rows from the bottom.
        for (int y = 0; y < m_height; ++y) {
            // Frame row y comes from GL row height-1-y: with height 3, frame row 0 reads GL row 2.
            const Pixel* source = rows.data() + static_cast<std::size_t>(m_height - 1 - y) * m_width;
            std::copy_n(source, m_width, frame.Row(y));
        }
        // Any pending GL error fails the read, including one left by the program's own drawing.
        return glGetError() == GL_NO_ERROR;
    }

    const char* Name() const override { return "egl"; }

private:
    EGLContext m_context;
    GLuint m_framebuffer = 0;
    GLuint m_renderbuffers[2] = {0, 0};
    int m_width = 0;
    int m_height = 0;
};

} // namespace

// Null when the surfaceless display did not start or the driver refuses the context; the config
// may be EGL_NO_CONFIG_KHR.
std::unique_ptr<RenderContext> CreateEglContext()
{
    SurfacelessDisplay& display = Display();
    if (display.display == EGL_NO_DISPLAY)
        return nullptr;
    eglBindAPI(EGL_OPENGL_API);
    // The compatibility profile keeps GL 1.1 immediate-mode calls valid in the context.
    const EGLint compatibility[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                    EGL_NONE};
    EGLContext context = eglCreateContext(display.display, display.config, EGL_NO_CONTEXT, compatibility);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    return std::make_unique<EglRenderContext>(context);
}

} // namespace vell::gl

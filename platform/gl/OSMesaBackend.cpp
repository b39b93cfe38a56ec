#include "platform/gl/GlBackend_p.h"

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <algorithm>
#include <vector>

namespace vell::gl {

namespace {

class OSMesaRenderContext final : public RenderContext {
public:
    explicit OSMesaRenderContext(OSMesaContext context) : m_context(context) { }
    ~OSMesaRenderContext() override { OSMesaDestroyContext(m_context); }

    bool MakeCurrent(int width, int height) override
    {
        if (width != m_width || height != m_height || m_buffer.empty()) {
            m_width = width;
            m_height = height;
            // The buffer cannot be empty: a minimised window keeps one pixel nobody sees.
            m_buffer.assign(static_cast<std::size_t>(StoredWidth()) * static_cast<std::size_t>(StoredHeight()),
                            kOpaqueAlpha);
        }
        if (!OSMesaMakeCurrent(m_context, m_buffer.data(), GL_UNSIGNED_BYTE, StoredWidth(), StoredHeight()))
            return false;
        // Row 0 at the top: the buffer is then laid out as our pixels are.
        OSMesaPixelStore(OSMESA_Y_UP, 0);
        // GL calls of this process reach OSMesa only when its entry points are the ones bound; when
        // another OpenGL library was loaded first they would draw nothing, so refuse instead.
        return glGetString(GL_VERSION) != nullptr;
    }

    void ReleaseCurrent() override { OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0); }

    bool ReadFrame(PixelBuffer& frame) override
    {
        glFinish();
        frame = PixelBuffer(m_width, m_height);
        for (int y = 0; y < m_height; ++y) {
            const Pixel* source = m_buffer.data() + static_cast<std::size_t>(y) * StoredWidth();
            std::copy_n(source, m_width, frame.Row(y));
        }
        return true;
    }

    const char* Name() const override { return "osmesa"; }

private:
    int StoredWidth() const { return std::max(m_width, 1); }
    int StoredHeight() const { return std::max(m_height, 1); }

    OSMesaContext m_context;
    std::vector<Pixel> m_buffer;
    int m_width = 0;
    int m_height = 0;
};

} // namespace

std::unique_ptr<RenderContext> CreateOSMesaContext()
{
    // Blue, green, red, alpha bytes: the layout of our pixels.
    const OSMesaContext context = OSMesaCreateContextExt(OSMESA_BGRA, 24, 0, 0, nullptr);
    if (!context)
        return nullptr;
    return std::make_unique<OSMesaRenderContext>(context);
}

} // namespace vell::gl

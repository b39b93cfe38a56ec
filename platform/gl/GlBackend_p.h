// The back ends that render a context's frame: EGL's surfaceless platform with a framebuffer
// object, and OSMesa into memory.
#pragma once

#include "platform/gdi/PixelBuffer.h"

#include <memory>

namespace vell::gl {

class RenderContext {
public:
    virtual ~RenderContext() = default;

    // Makes the context current on the calling thread with a width × height frame; a frame of the
    // same size keeps its pixels from the last time.
    virtual bool MakeCurrent(int width, int height) = 0;
    virtual void ReleaseCurrent() = 0;
    // The frame, top row first, while the context is current; waits for drawing to finish.
    virtual bool ReadFrame(PixelBuffer& frame) = 0;
    virtual const char* Name() const = 0;
};

// Null when the back end cannot start here.
std::unique_ptr<RenderContext> CreateEglContext();
std::unique_ptr<RenderContext> CreateOSMesaContext();

} // namespace vell::gl

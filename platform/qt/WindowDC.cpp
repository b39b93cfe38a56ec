#include "platform/qt/WindowDC.h"

#include <utility>

namespace vell {

BackBufferDC::BackBufferDC(QImage& buffer, std::function<void()> finished)
    : ToolkitImageDC(buffer), m_finished(std::move(finished))
{
}

BackBufferDC::~BackBufferDC()
{
    // The device goes first, so what runs next sees every pixel drawn.
    DeleteDC();
    if (m_finished)
        m_finished();
}

} // namespace vell

/*
 * Sizes the pixel vector from the clamped dimensions and fills it; Fill overwrites every pixel.
 */
#include "platform/gdi/PixelBuffer.h"

#include <algorithm>

namespace vell {

PixelBuffer::PixelBuffer(int width, int height, Pixel fill)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height), fill)
{
    // A 5x0 buffer holds no pixels, so both sides become 0.
    if (m_width == 0 || m_height == 0) {
        m_width = 0;
        m_height = 0;
    }
}

void PixelBuffer::Fill(Pixel value)
{
    std::fill(m_pixels.begin(), m_pixels.end(), value);
}

} // namespace vell

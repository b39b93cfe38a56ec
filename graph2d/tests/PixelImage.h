// The image DC's pixels as a QImage, for the screenshots the graph tests leave to look at.
#pragma once

#include "platform/gdi/PixelBuffer.h"

#include <QImage>

namespace graph2d {

inline QImage ImageOfPixels(const vell::PixelBuffer& pixels)
{
    QImage image(pixels.Width(), pixels.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < pixels.Height(); ++y)
        for (int x = 0; x < pixels.Width(); ++x)
            image.setPixel(x, y, pixels.At(x, y));
    return image;
}

} // namespace graph2d

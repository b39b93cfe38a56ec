// Pixels between the drawing layer's buffers and Qt images. Both hold 0xAARRGGBB words, so rows copy
// as they are.
#pragma once

#include "platform/gdi/PixelBuffer.h"

#include <QImage>

#include <cstring>

namespace vell {

inline QImage ToQImage(const PixelBuffer& pixels)
{
    QImage image(pixels.Width(), pixels.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < pixels.Height(); ++y)
        std::memcpy(image.scanLine(y), pixels.Row(y), static_cast<std::size_t>(pixels.Width()) * sizeof(Pixel));
    return image;
}

inline PixelBuffer FromQImage(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    PixelBuffer pixels(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(pixels.Row(y), image.constScanLine(y), static_cast<std::size_t>(image.width()) * sizeof(Pixel));
    return pixels;
}

} // namespace vell

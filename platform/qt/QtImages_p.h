// Pixels between the drawing layer's buffers and Qt images. Both hold 0xAARRGGBB words, so rows copy
// as they are.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/gdi/PixelBuffer.h"
#include "platform/qt/ControlPicture.h"

#include <QImage>

#include <cstring>

namespace vell {

// The buffer's pixels seen as an image, without a copy: the buffer outlives the view, and drawing
// on the view writes the buffer. RGB32, so what the alpha bytes hold does not show.
inline QImage ImageView(PixelBuffer& pixels)
{
    return QImage(reinterpret_cast<uchar*>(pixels.Pixels().data()), pixels.Width(), pixels.Height(),
                  pixels.Width() * static_cast<int>(sizeof(Pixel)), QImage::Format_RGB32);
}

inline QImage ImageView(const PixelBuffer& pixels, QImage::Format format = QImage::Format_RGB32)
{
    return QImage(reinterpret_cast<const uchar*>(pixels.Pixels().data()), pixels.Width(), pixels.Height(),
                  pixels.Width() * static_cast<int>(sizeof(Pixel)), format);
}

// A copy that keeps the alpha channel.
inline QImage ToQImage(const PixelBuffer& pixels)
{
    return ImageView(pixels, QImage::Format_ARGB32).copy();
}

inline PixelBuffer PixelsFromQImage(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    PixelBuffer pixels(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(pixels.Row(y), image.constScanLine(y), static_cast<std::size_t>(image.width()) * sizeof(Pixel));
    return pixels;
}

// A button's or a static's picture as an image: the bitmap, else the icon's colour; null when there
// is none or its handle is gone.
inline QImage PictureImage(const ControlPicture& picture)
{
    if (picture.Bitmap()) {
        if (const auto bitmap = BitmapOf(picture.Bitmap()))
            return ToQImage(bitmap->pixels);
    } else if (picture.Icon()) {
        if (const auto icon = IconOf(picture.Icon()); icon && icon->color)
            return ToQImage(icon->color->pixels);
    }
    return QImage();
}

} // namespace vell

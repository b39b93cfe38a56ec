/*
 * Converts between QImages and the drawing layer's icon handles: IconFromQImage splits an image
 * into a colour bitmap and an AND mask, makes the icon and deletes both bitmaps, and IconToQImage
 * reads an icon's mask and colour back into an ARGB image.
 */
#include "platform/qt/QtIcons_p.h"
#include "platform/qt/QtIcons.h"

#include "platform/gdi/Gdi.h"
#include "platform/gdi/PixelBuffer.h"

#include <algorithm>

namespace vell {

HICON IconFromQImage(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    PixelBuffer colour(image.width(), image.height());
    PixelBuffer mask(image.width(), image.height(), kOpaqueAlpha);
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Alpha below 128 makes the pixel see-through: black colour and a white mask pixel, so
            // what lies below shows.
            if (qAlpha(row[x]) < 128) {
                colour.At(x, y) = 0;
                mask.At(x, y) = 0xFFFFFFFFu;
                continue;
            }
            // Covered pixels keep their RGB at full alpha; their mask pixel keeps the kOpaqueAlpha
            // it was made with.
            colour.At(x, y) = kOpaqueAlpha | (row[x] & 0x00FFFFFFu);
        }
    }
    const HBITMAP maskBitmap = CreateBitmapFromPixels(std::move(mask), 1);
    const HBITMAP colourBitmap = CreateBitmapFromPixels(std::move(colour));
    ICONINFO info{TRUE, 0, 0, maskBitmap, colourBitmap};
    const HICON icon = CreateIconIndirect(&info);
    DeleteObject(maskBitmap);
    DeleteObject(colourBitmap);
    return icon;
}

QImage IconToQImage(HICON icon)
{
    const std::shared_ptr<const IconData> data = IconOf(icon);
    if (!data || !data->mask)
        return {};
    // A monochrome icon keeps its AND mask above its XOR image in one bitmap of double height.
    const PixelBuffer& maskBits = data->mask->pixels;
    // Without a colour bitmap the mask holds both halves, so the image is half as tall and is read
    // from the lower half.
    const int height = data->color ? maskBits.Height() : maskBits.Height() / 2;
    const PixelBuffer& image = data->color ? data->color->pixels : maskBits;
    const int imageTop = data->color ? 0 : height;
    const int width = std::min(maskBits.Width(), image.Width());
    QImage result(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // White in the AND mask keeps what lies below: transparent here.
            const bool keepsBelow = (maskBits.At(x, y) & 0x00FFFFFFu) == 0x00FFFFFFu;
            row[x] = keepsBelow ? qRgba(0, 0, 0, 0) : (image.At(x, imageTop + y) | kOpaqueAlpha);
        }
    }
    return result;
}

} // namespace vell

#include "platform/qt/QtIcons_p.h"

#include "platform/gdi/Gdi.h"

#include <algorithm>

namespace vell {

QImage IconToQImage(HICON icon)
{
    const std::shared_ptr<const IconData> data = IconOf(icon);
    if (!data || !data->mask)
        return {};
    // A monochrome icon keeps its AND mask above its XOR image in one bitmap of double height.
    const PixelBuffer& maskBits = data->mask->pixels;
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

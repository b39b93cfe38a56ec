/*
 * Copies one image-list entry, pixel by pixel, from the list's image bitmap into an ARGB picture
 * and wraps it as a Qt icon; a negative index, an unknown entry or a missing image gives an empty
 * icon.
 */
#include "platform/qt/ImageListIcons_p.h"

#include "platform/gdi/Gdi.h"

#include <QImage>
#include <QPixmap>

namespace vell {

QIcon IconFromImageList(HIMAGELIST list, int index)
{
    IMAGEINFO info{};
    if (index < 0 || !ImageList_GetImageInfo(list, index, &info))
        return QIcon();
    const std::shared_ptr<BitmapData> image = BitmapOf(info.hbmImage);
    const std::shared_ptr<BitmapData> mask = BitmapOf(info.hbmMask);
    if (!image)
        return QIcon();
    const CRect area(info.rcImage);
    QImage picture(area.Width(), area.Height(), QImage::Format_ARGB32);
    for (int y = 0; y < area.Height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < area.Width(); ++x) {
            // A mask pixel with any colour bit set is transparent; without a mask every pixel
            // stays opaque.
            const bool transparent = mask && (mask->pixels.At(area.left + x, y) & 0xFFFFFFu) != 0;
            row[x] = transparent ? 0u : (image->pixels.At(area.left + x, y) | kOpaqueAlpha);
        }
    }
    return QIcon(QPixmap::fromImage(picture));
}

} // namespace vell

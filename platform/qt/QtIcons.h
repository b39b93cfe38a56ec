// Icons drawn with Qt for the drawing layer: a picture becomes an icon handle that every window can
// show (tab strips, bars, the notification area), and an icon handle becomes a picture again.
#pragma once

#include "platform/gdi/GdiTypes.h"

class QImage;

namespace vell {

// An icon of the image's size and colours; pixels under half coverage are see-through through the
// AND mask. The caller owns the handle (DestroyIcon).
HICON IconFromQImage(const QImage& image);

// The icon's picture with the AND mask as transparency; a null image for a stale handle.
QImage IconToQImage(HICON icon);

} // namespace vell

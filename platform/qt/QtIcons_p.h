// Icons of the drawing layer as Qt icons, for the windows that show them in Qt's own widgets (tab
// strips, the notification area).
#pragma once

#include "platform/qt/QtIcons.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace vell {

inline QIcon IconToQIcon(HICON icon)
{
    const QImage image = IconToQImage(icon);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

} // namespace vell

// The desktop's colours as Qt's: a COLORREF's red, green and blue, opaque.
#pragma once

#include "platform/base/WinTypes.h"

#include <QColor>

namespace vell {

inline QColor ToQColor(COLORREF color)
{
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

} // namespace vell

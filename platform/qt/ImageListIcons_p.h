// Images of an image list as Qt icons, the masked pixels transparent.
#pragma once

#include "platform/gdi/CImageList.h"

#include <QIcon>

namespace vell {

// An empty icon for a bad list or index.
QIcon IconFromImageList(HIMAGELIST list, int index);

} // namespace vell

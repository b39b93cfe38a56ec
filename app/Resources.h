// The program's own pictures that are asked for by handle: icons (the application's, the Subsystem
// type's) made once and kept for the process's life.
#pragma once

#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

class QImage;

namespace vell {
class PixelBuffer;
}

// The icon of that resource id, or null when the program has none.
HICON LoadProgramIcon(UINT id);

// A picture the program paints with Qt, as the pixels of a bitmap resource: 0xAARRGGBB, row by row.
vell::PixelBuffer PixelsOfImage(const QImage& image);

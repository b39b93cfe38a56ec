// The pictures of the 3D graph's tools: the twelve images of the tool toolbar (the tool menu shows
// them) and the cursors of the zoom, pan and tracer tools, all drawn in code.
#pragma once

#include "platform/gdi/GdiTypes.h"

class QImage;

namespace trivista {

inline constexpr int kToolBarImageCount = 12;
inline constexpr int kToolBarImageSize = 32;

// Image index of the tool toolbar, in the toolbar's order of commands (CImageMenu::ToolBarCommands),
// on a transparent square of kToolBarImageSize pixels; a null image for an index out of range.
QImage ToolBarImage(int index);
// The same image as an icon: the same handle on every call, never destroyed; null out of range.
HICON LoadToolBarImage(int index);

// The cursor of a tool's resource id (the zoom, pan and tracer tools' and the pan tool's while its
// button is held): the same handle on every call, never destroyed; null for any other id.
HCURSOR LoadToolCursor(UINT id);

} // namespace trivista

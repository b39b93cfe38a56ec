// What a pop-up shown without activation (a tool palette) needs of the screen and the keyboard.
#pragma once

#include "platform/base/Geometry.h"

class CWnd;

namespace vell {

// The part of the screen showing `point` (screen coordinates) that windows may cover, without the
// desktop's panels; the primary screen's where no screen shows the point.
CRect WorkAreaAt(CPoint point);

// The pop-up takes every key while it is up, wherever the focus is, until it lets go (or its window
// goes).
void TakeKeyboard(CWnd& popup);
void ReleaseKeyboard(CWnd& popup);

} // namespace vell

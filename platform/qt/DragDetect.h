// Telling a drag from a click: the desktop's DragDetect. Called on a left-button press, it follows
// the mouse modally until the button comes up (a click) or the mouse leaves the small square around
// the press (a drag), so a window can start a drag only once the user means one.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/Messages.h"
#include "platform/base/WinTypes.h"

// pt in hWnd's client coordinates. TRUE when the mouse left the square around pt (the toolkit's
// drag distance) before the left button came up; FALSE for a release, Escape or another button.
BOOL DragDetect(HWND hWnd, POINT pt);

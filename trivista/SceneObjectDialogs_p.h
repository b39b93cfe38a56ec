// The templates of the scene objects' property dialogs, registered with one resource module of the
// data-set library so that the dialogs run from any caller.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/qt/Dialog.h"

namespace vell::trivista {

// Runs the dialog modally with the scene-object templates as the current resources.
INT_PTR RunSceneObjectDialog(CDialog& dialog);

// Black means "no colour" to the marker and the region, so a chosen black is kept as a red of 16.
inline COLORREF NonBlack(COLORREF colour)
{
    return colour == 0 ? RGB(16, 0, 0) : colour;
}

} // namespace vell::trivista

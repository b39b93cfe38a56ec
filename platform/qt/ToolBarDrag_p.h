// What a button dragged from the customize sheet or from a tool bar carries.
#pragma once

#include "platform/base/WinTypes.h"

class QMimeData;

namespace vell {

// A drag of command `id`; fromBar and fromIndex name the bar and place it leaves (0 and -1 for a
// button of the customize sheet).
QMimeData* MakeToolBarDragData(UINT id, UINT fromBar = 0, int fromIndex = -1);

} // namespace vell

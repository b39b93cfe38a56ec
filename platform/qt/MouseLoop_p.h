// The modal mouse loop behind the tracker and the drag: while it runs it takes every mouse and key
// event of the application before any window sees it, so no window's handlers run in the middle of a
// gesture; paints, timers and posted messages go on as usual.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/base/WinTypes.h"

#include <functional>

namespace vell {

struct MouseLoopInput {
    enum class Kind {
        Move,
        Press,       // a button went down (a double-click of another button counts as a press)
        Release,     // a button came up
        Escape,      // the Escape key
        DoubleClick, // the left button's press that began the gesture was a double-click's second
    };
    Kind kind = Kind::Move;
    // The mouse in screen coordinates; for Escape, where the last mouse event was.
    CPoint screen;
    // For Press and Release: MK_LBUTTON, MK_RBUTTON or MK_MBUTTON; 0 otherwise.
    UINT button = 0;
    // The buttons held and the Shift and Ctrl keys after the event (MK_ flags).
    UINT keyState = 0;
};

// Runs until `step` answers false. Input is offered in the order it arrives; other keys than Escape
// are swallowed, so no accelerator fires in the middle of a gesture. A window sees a double-click's
// second press before the double-click itself: when the step ends the loop on DoubleClick, the
// double-click is handed back to its window after the loop, so it still reaches the window's
// handler, as it would had the press begun no gesture.
void RunMouseLoop(const std::function<bool(const MouseLoopInput&)>& step);

} // namespace vell

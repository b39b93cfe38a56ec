// How a control's DefWindowProc finds the handler of a message: a table from the message to a small
// function of the control's, each given the message with what it works on.
#pragma once

#include "platform/qt/ControlWnd.h"
#include "platform/qt/HandlerTable_p.h"

namespace vell {

// One message to a control, as its DefWindowProc hands it to the handler its message table names.
// `parts` is what the handlers work on beside the control: the control itself where it keeps its
// state in its own members.
template <class Control, class Parts = Control>
struct ControlMessage {
    using Handler = LRESULT (*)(const ControlMessage&);

    Control& control;
    Parts& parts;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;

    // wParam as the item index most messages carry.
    int Index() const { return static_cast<int>(static_cast<INT_PTR>(wParam)); }
    LPCTSTR Text() const { return reinterpret_cast<LPCTSTR>(lParam); }
    // The handling every control window gives the message.
    LRESULT PassOn() const { return control.ControlWnd::DefWindowProc(message, wParam, lParam); }
    // The message to its handler, or passed on without one.
    LRESULT Run(Handler handler) const { return handler ? handler(*this) : PassOn(); }
};

} // namespace vell

// Window objects made from a runtime class, as frames, tab windows and splitters make their views.
#pragma once

#include "platform/qt/Wnd.h"

namespace vell {

// A new object of the class, or null, with nothing left over, when the class makes no window.
inline CWnd* NewWindowObject(CRuntimeClass* windowClass)
{
    CObject* made = windowClass->CreateObject();
    auto* window = dynamic_cast<CWnd*>(made);
    if (!window)
        delete made;
    return window;
}

} // namespace vell

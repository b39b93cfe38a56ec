// Window objects made from a runtime class, as frames, tab windows and splitters make their views.
#pragma once

#include "platform/qt/Wnd.h"

class QWidget;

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

// The window whose widget is `widget` or holds it; null for widgets outside every window.
CWnd* WindowOfWidget(QWidget* widget);

} // namespace vell

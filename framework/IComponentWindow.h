// The interface of a component that shows a window of its own in a docking bar of the main frame (a
// visualizer). Only outside components answer it to QueryInterface; callers release it after use.
// Part of the plug-in contract: the slots keep this order.
#pragma once

#include "platform/base/Guid.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Unknown.h"

class CWnd;

// {9043C173-DB1D-498E-B800-E08C69F6E2EE}
inline constexpr IID IID_IComponentWindow{0x9043C173, 0xDB1D, 0x498E, {0xB8, 0x00, 0xE0, 0x8C, 0x69, 0xF6, 0xE2, 0xEE}};

// The object behind the component's window, reached through IComponentWindow::GetViewObject.
struct IComponentViewObject {
    // Called after the system manager's notifications (a calculation ended).
    virtual void OnNotify() = 0;
    // Fills in the size the window would like to have, in pixels.
    virtual void GetPreferredSize(int* cx, int* cy) = 0;

protected:
    ~IComponentViewObject() = default;
};

struct IComponentWindow : IUnknown {
    // 3: the component's window, which the docking bar hosts but does not own.
    virtual CWnd* GetWindow() = 0;
    // 4: the object behind the window, or null; not counted.
    virtual IComponentViewObject* GetViewObject() = 0;
    // 5: the window refreshes itself (design version or sweep iteration changed).
    virtual void Update() = 0;
    // 6: a link of the component was made or deleted; called before Update.
    virtual void OnLinksChanged() = 0;

protected:
    ~IComponentWindow() = default;
};

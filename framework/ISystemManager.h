// The project's system manager, as the design objects know it: they are handed its pointer by their
// container and keep it without a reference. Part of the plug-in contract: the slots keep this order;
// the remaining slots come with the system manager itself.
//
// The update operations take an object identifier, an action (1 added, 2 changed, 3 removed,
// 4 shown) and a word of user-interface targets to refresh; they answer 1 when the notification was
// handled and 0 otherwise.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Unknown.h"

struct ISystemManager : IUnknown {
    // 3: whether the project saves monitor data.
    virtual BOOL GetSaveMonitorData() = 0;
    // 4: appends one line to the output window.
    virtual void OutputText(CString text) = 0;
    // 5: dispatches to the update operation of the identifier's kind.
    virtual LONG UpdateObject(DWORD id, LONG action, LONG targets) = 0;
    // 6: refreshes the parameter-group bar; the identifier is not used.
    virtual LONG UpdateParameterGroupsForAction(DWORD id, LONG action, LONG targets) = 0;
    // 7-11: the refresh after a change of a component, port, graph, result or parameter.
    virtual LONG UpdateComponent(DWORD id, LONG action, LONG targets) = 0;
    virtual LONG UpdatePort(DWORD id, LONG action, LONG targets) = 0;
    virtual LONG UpdateGraph(DWORD id, LONG action, LONG targets) = 0;
    virtual LONG UpdateResult(DWORD id, LONG action, LONG targets) = 0;
    virtual LONG UpdateParameter(DWORD id, LONG action, LONG targets) = 0;

protected:
    ~ISystemManager() = default;
};

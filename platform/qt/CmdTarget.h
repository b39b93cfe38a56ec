// The root of everything that handles commands and window messages: windows, documents, the
// application. Commands travel through OnCmdMsg along the route the frame gives (active view,
// document, child frame, main frame, application); messages that have no virtual handler of their
// own (ON_MESSAGE, ON_NOTIFY) are looked up in the class's tables through OnWndMsgTable.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/Messages.h"
#include "platform/base/WinTypes.h"

// What OnCmdMsg is asked to do: carry out the command, or fill in a CCmdUI (pExtra) for it.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

class CCmdTarget : public CObject {
public:
    ~CCmdTarget() override = default;

    // TRUE when this target (or one it routes to) handled the command or the update request.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);
    // TRUE, with the handler's answer in *pResult, when the class's tables hold an entry for the
    // message (ON_MESSAGE, ON_NOTIFY, ON_REGISTERED_MESSAGE).
    virtual BOOL OnWndMsgTable(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};

inline BOOL CCmdTarget::OnCmdMsg(UINT, int, void*, void*)
{
    return FALSE;
}

inline BOOL CCmdTarget::OnWndMsgTable(UINT, WPARAM, LPARAM, LRESULT*)
{
    return FALSE;
}

// The project's system manager, as the design objects know it: they are handed its pointer by their
// container and keep it without a reference. Part of the plug-in contract: the slots keep this order.
//
// The update operations take an object identifier, an action (1 added, 2 changed, 3 removed,
// 4 shown) and a word of user-interface targets to refresh; they answer 1 when the notification was
// handled and 0 otherwise.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"
#include "platform/com/Unknown.h"
#include "platform/gdi/GdiTypes.h"

struct IExtObject;

// The actions of the update operations.
inline constexpr LONG UPDATE_ACTION_ADDED = 1;
inline constexpr LONG UPDATE_ACTION_CHANGED = 2;
inline constexpr LONG UPDATE_ACTION_REMOVED = 3;
inline constexpr LONG UPDATE_ACTION_SHOWN = 4;

// {00207CA8-FF5F-11D3-93B4-0050DAB7C5D6}
inline constexpr IID IID_ISystemManager{0x00207CA8, 0xFF5F, 0x11D3, {0x93, 0xB4, 0x00, 0x50, 0xDA, 0xB7, 0xC5, 0xD6}};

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
    // 12: the global parameter of that name of the current design version, or null.
    virtual IExtObject* FindGlobalObject(const char* name) = 0;
    // 13: chooses the parts of the user interface the next update refreshes (0: all of them).
    virtual void SetUpdateTargets(LONG targets) = 0;
    // 14: asks the main frame to redraw the pages of its child frames; its answer.
    virtual LRESULT PostMainFrameUpdate() = 0;
    // 15-21: the modeless progress window.
    virtual void SetProgress(int position, CString text) = 0;
    virtual void SetProgressText(CString text) = 0;
    virtual void SetProgressPos(int position) = 0;
    virtual void HideProgress() = 0;
    virtual void ShowProgressAnimation(UINT animation, int lastFrame, int position, CString text) = 0;
    virtual void ShowProgressImage(HBITMAP bitmap, int position, CString text) = 0;
    virtual void ShowProgressBitmap(UINT bitmap, int position, CString text) = 0;

    // 22
    virtual ~ISystemManager() = default;
};

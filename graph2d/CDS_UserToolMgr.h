// STAND-IN until the mouse tools are built: the thirteen tool slots with their hints and kinds, the
// active and previous tool and the selection rule, and tools that record every call the view makes
// on them. No tool acts; the window tool (12) answers FALSE to every event, so the view passes each
// event on as it would with no floating window under the mouse.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <memory>
#include <vector>

class CDS_UserToolMgr;
class CVELL2dGraphControlCtrl;
class CWnd;

class CGM_UserTool : public CObject {
public:
    CGM_UserTool(CDS_UserToolMgr& manager, int index, const char* hint, BOOL modeTool);

    virtual BOOL IsModeTool() const { return m_modeTool; }
    virtual BOOL IsToolbarTool() const;
    virtual void OnDeactivate();
    virtual BOOL OnActivate();
    virtual BOOL OnLButtonDown(CWnd* view, UINT flags, int x, int y);
    virtual BOOL OnLButtonUp(CWnd* view, UINT flags, int x, int y);
    virtual BOOL OnLButtonDblClk(CWnd* view, UINT flags, int x, int y);
    virtual BOOL OnRButtonDown(CWnd* view, UINT flags, int x, int y);
    virtual BOOL OnMouseMove(CWnd* view, UINT flags, int x, int y);
    virtual BOOL ShowProperties();
    virtual BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    virtual BOOL OnKeyDown(UINT key, UINT repeat, UINT flags);

    // FALSE and no change for null.
    BOOL SetControl(CVELL2dGraphControlCtrl* control);
    CString GetHint() const { return m_hint; }
    int GetIndex() const { return m_index; }

private:
    BOOL Record(const char* what, int x = 0, int y = 0);

    CDS_UserToolMgr& m_manager;
    int m_index;
    CString m_hint;
    BOOL m_modeTool;
    CVELL2dGraphControlCtrl* m_control = nullptr;
};

class CDS_UserToolMgr : public CObject {
public:
    static constexpr int kToolCount = 13;
    static constexpr int kSelectTool = 0;
    static constexpr int kWindowTool = 12;

    // One call the view made on a tool.
    struct ToolCall {
        int tool;
        CString what;
        int x;
        int y;
        bool operator==(const ToolCall&) const = default;
    };

    CDS_UserToolMgr();
    ~CDS_UserToolMgr() override;
    CDS_UserToolMgr(const CDS_UserToolMgr&) = delete;
    CDS_UserToolMgr& operator=(const CDS_UserToolMgr&) = delete;

    // FALSE and no change for null.
    BOOL SetControl(CVELL2dGraphControlCtrl* control);
    CVELL2dGraphControlCtrl* GetControl() const { return m_control; }

    // The index must lie within 0 to 12.
    CGM_UserTool* GetTool(int index) const { return m_tools[static_cast<size_t>(index)].get(); }
    int GetToolCount() const { return kToolCount; }
    CGM_UserTool* GetActiveTool() const { return GetTool(m_activeTool); }
    int GetActiveToolIndex() const { return m_activeTool; }
    int GetPreviousToolIndex() const { return m_previousTool; }
    BOOL SelectTool(int index);
    BOOL RestorePreviousTool() { return SelectTool(m_previousTool); }
    int GetToolbarToolCount() const;

    const std::vector<ToolCall>& GetCalls() const { return m_calls; }
    void ClearCalls() { m_calls.clear(); }
    void RecordCall(ToolCall call) { m_calls.push_back(std::move(call)); }

private:
    CVELL2dGraphControlCtrl* m_control = nullptr;
    int m_activeTool = kSelectTool;
    int m_previousTool = kSelectTool;
    std::vector<std::unique_ptr<CGM_UserTool>> m_tools;
    std::vector<ToolCall> m_calls;
};

// The default tool: per message it hands the gesture to its select sub-tool or its link sub-tool,
// chosen from a hit test of the point, the selection and the modifier keys. A press on a port outside
// the selection locks the link sub-tool until the next button message.
#pragma once

#include "app/CGM_UserTool.h"
#include "platform/base/CArray.h"

class CGM_LayoutTool : public CGM_UserTool {
public:
    static constexpr int SubToolSelect = 0;
    static constexpr int SubToolLink = 1;

    CGM_LayoutTool();
    ~CGM_LayoutTool() override;
    CGM_LayoutTool(const CGM_LayoutTool&) = delete;
    CGM_LayoutTool& operator=(const CGM_LayoutTool&) = delete;

    void OnLButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnLButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnLButtonDblClk(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnRButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnRButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnRButtonDblClk(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnContextMenu(CWnd* pWnd, CWnd* pView, int x, int y) override;
    // TRUE exactly for HTCLIENT.
    BOOL OnSetCursor(CWnd* pView, CWnd* pWnd, UINT nHitTest, UINT message) override;

    // The current sub-tool (select or link).
    CGM_UserTool* GetCurrentTool();
    int GetCurrentToolIndex() const { return m_nCurrentTool; }
    CGM_UserTool* GetSubTool(int index);
    // Puts the tool in place of the sub-tool of that index, which is deleted; the layout tool owns
    // the new one. Lets a test watch what each sub-tool is told.
    void SetSubTool(int index, CGM_UserTool* pTool);
    BOOL IsLocked() const { return m_bLock != 0; }

    // Chooses the sub-tool for a message from the hit test, the selection and the keys, stores it as
    // current and answers its index; sets the lock where the choice rules say so.
    int ChooseSubTool(CWnd* pView, UINT nFlags, int x, int y);
    // The choice rules alone: the sub-tool for the keys (MK_*), the hit-test bits and whether the
    // point lies inside the selection's bounding rectangle; bLock is set when the choice locks.
    static int SubToolFor(UINT nFlags, int hit, BOOL insideSelection, BOOL& bLock);

private:
    using MouseHandler = void (CGM_UserTool::*)(CWnd*, UINT, int, int);
    // A button message: to the locked sub-tool, clearing the lock, else to the one chosen for it.
    void DispatchButton(MouseHandler handler, CWnd* pView, UINT nFlags, int x, int y);

    int m_nCurrentTool = SubToolSelect;
    CPtrArray m_SubTools;
    BYTE m_bLock = 0;
};

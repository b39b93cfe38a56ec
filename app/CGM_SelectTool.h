// The select sub-tool of the Layout tool: selects by click, Shift+click and rubber band, moves and
// resizes the selection with the tracker (recording the move for undo), drags one object with drag and
// drop, switches to the layout-resize tool with Ctrl+Shift, routes double-clicks to properties or a
// component's own window, and shows the layout's context menu.
#pragma once

#include "app/CGM_UserTool.h"
#include "platform/base/Geometry.h"

class CMenu;

class CGM_SelectTool : public CGM_UserTool {
public:
    // The status text shown while the mouse moves over a layout.
    static constexpr const char* StatusPrompt =
        "[CTRL] - Duplicate, [SHIFT] - Add to selection, [CTRL + SHIFT] Resize layout.";

    void OnLButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnLButtonUp(CWnd*, UINT, int, int) override {}
    void OnLButtonDblClk(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnRButtonDown(CWnd*, UINT, int, int) override {}
    void OnRButtonUp(CWnd*, UINT, int, int) override {}
    void OnRButtonDblClk(CWnd*, UINT, int, int) override {}
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnContextMenu(CWnd* pWnd, CWnd* pView, int x, int y) override;
    // TRUE exactly for HTCLIENT.
    BOOL OnSetCursor(CWnd* pView, CWnd* pWnd, UINT nHitTest, UINT message) override;

    // Enables and greys the items of the "Components" popup for a context menu at a layout point
    // (the table of the context menu); the popup shown is the one passed.
    static void SetContextMenuStates(CWnd* pView, CMenu* pPopup, CPoint layoutPoint);
};

// The select sub-tool of the Layout tool: selects by click, Shift+click and rubber band, moves and
// resizes the selection with the tracker (recording the move for undo), drags one object with drag and
// drop, switches to the layout-resize tool with Ctrl+Shift, routes double-clicks to properties or a
// component's own window, and shows the layout's context menu.
#pragma once

#include "app/CGM_UserTool.h"
#include "platform/base/Geometry.h"

#include <vector>

class CDS_ComponentMgr;
class CMenu;
class CVellich_DesignLayoutView;

class CGM_SelectTool : public CGM_UserTool {
public:
    // The status text shown while the mouse moves over a layout.
    static constexpr const char* StatusPrompt =
        "[CTRL] - Duplicate, [SHIFT] - Add to selection, [CTRL + SHIFT] Resize layout.";
    // The position of the layout's popup in the context menus (IDR_CONTEXT_MENUS).
    static constexpr int ComponentsPopup = 1;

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

    // One announcement of a selected object to the system manager (UpdateComponent).
    struct SelectionNotice {
        DWORD id = 0;
        LONG action = 0;
        LONG targets = 0;
        bool operator==(const SelectionNotice&) const = default;
    };
    // What a press announces: every selected object in list order, shown as selected; to the
    // project browser alone when several are selected, else to every part.
    static std::vector<SelectionNotice> SelectionNotices(CDS_ComponentMgr& selection);

private:
    // How the press goes on once it has picked what lies under the point.
    enum class PickResult { MoveSelection, Notify, Stop };
    // A press outside the selection picks what lies under the point: an object joins the selection
    // (or replaces it without Shift), empty space starts a rubber band, a link is selected alone.
    static PickResult PickAt(CVellich_DesignLayoutView* view, CDS_Layout* layout, UINT nFlags, CPoint device,
                             CPoint point, CRect& repaint);
    // Moves the picked selection with the tracker, or drags a single object by its middle; a move
    // that changed anything is recorded for undo.
    static void MoveSelection(CVellich_DesignLayoutView* view, CDS_Layout* layout, CPoint device, CRect repaint);
    // The press on a single object's middle: a drag and drop of that object.
    static void DragObject(CVellich_DesignLayoutView* view);
    static void NotifySelection(CVellich_DesignLayoutView* view);
};

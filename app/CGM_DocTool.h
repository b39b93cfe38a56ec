// The layout-resize tool (Ctrl+Shift in the select tool): dragging with Ctrl and the left button held
// resizes the layout sheet by the mouse's offset from the press. The sheet never becomes so small that
// it cuts into its objects, and stays within the sizes the layout size command accepts. The first move
// without Ctrl hands the view back to the Layout tool.
#pragma once

#include "app/CGM_UserTool.h"
#include "model/CDS_Layout.h"
#include "platform/base/Geometry.h"

class CVellich_DesignLayoutView;

class CGM_DocTool : public CGM_UserTool {
public:
    // The sheet sizes the layout size dialog accepts.
    static constexpr int MinLayoutSize = CDS_Layout::MinimumSize;
    static constexpr int MaxLayoutSize = CDS_Layout::MaximumSize;

    // Forgets the press of an earlier gesture.
    void OnActivate() override;
    void OnLButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnLButtonUp(CWnd*, UINT, int, int) override {}
    void OnLButtonDblClk(CWnd*, UINT, int, int) override {}
    // Both hand the view back to the Layout tool.
    void OnRButtonDown(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnRButtonUp(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnRButtonDblClk(CWnd*, UINT, int, int) override {}
    void OnMouseMove(CWnd* pView, UINT nFlags, int x, int y) override;
    void OnContextMenu(CWnd*, CWnd*, int, int) override {}
    // Always FALSE: the view sets its own cursor, the moves set the sizing one.
    BOOL OnSetCursor(CWnd*, CWnd*, UINT, UINT) override { return FALSE; }

    // The size a drag gives: the size at the press plus the offset, within the accepted sizes.
    static CSize DraggedSize(CSize sizeAtPress, CSize offset);
    // Whether the sheet may take the size: strictly larger than the objects' right and bottom edges.
    static BOOL FitsObjects(CSize size, const CRect& objects);

private:
    // The press as this gesture began, in layout units.
    void BeginResize(CVellich_DesignLayoutView* view, CPoint point);
    void Resize(CVellich_DesignLayoutView* view, CPoint point);

    int m_nWidthAtPress = 0;
    int m_nHeightAtPress = 0;
    int m_xPress = 0;
    int m_yPress = 0;
    // Whether the press of this gesture is known; a press that the select tool took to hand the view
    // to this tool is not.
    BOOL m_bPressKnown = FALSE;
};

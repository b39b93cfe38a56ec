/*
 * Creates the page's grid together with the view's window, keeps it sized to the client area, and
 * turns off undo and moving rows and columns in model tables. The subclass supplies the grid
 * through PageGrid.
 */
#include "browser/GridPageWindow.h"

namespace {

constexpr UINT kGridId = 1;

} // namespace

IMPLEMENT_DYNAMIC(GridPageView, CView)

BEGIN_MESSAGE_MAP(GridPageView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

int GridPageView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    CRect client;
    GetClientRect(&client);
    CGXGridWnd& grid = PageGrid();
    if (!grid.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, client, this, kGridId))
        return -1;
    grid.Initialize();
    return 0;
}

void GridPageView::OnDraw(CDC*) {}

void GridPageView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    CGXGridWnd& grid = PageGrid();
    // Sizes that arrive before the grid's window exists are skipped.
    if (grid.GetSafeHwnd())
        grid.MoveWindow(0, 0, cx, cy);
}

void GridPageView::SetUpModelTable()
{
    CGXGridParam* param = PageGrid().GetParam();
    param->EnableUndo(FALSE);
    param->EnableMoveRows(FALSE);
    param->EnableMoveCols(FALSE);
    param->EnableToolTips(TRUE);
}

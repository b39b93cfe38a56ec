#include "browser/GridPageWindow.h"

#include "platform/qt/Wnd.h"

namespace {

constexpr UINT kGridId = 1;

} // namespace

BOOL CreatePageGrid(CWnd& page, CGXGridWnd& grid)
{
    CRect client;
    page.GetClientRect(&client);
    if (!grid.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, client, &page, kGridId))
        return FALSE;
    grid.Initialize();
    return TRUE;
}

void FitPageGrid(CGXGridWnd& grid, int cx, int cy)
{
    if (grid.GetSafeHwnd())
        grid.MoveWindow(0, 0, cx, cy);
}

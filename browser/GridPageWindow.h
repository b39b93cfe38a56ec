// A view of the project window whose page is one grid (sweeps, results, report): the grid is made
// with the page's window and kept at the page's size, and it paints the whole page.
#pragma once

#include "platform/qt/GXGrid.h"
#include "platform/qt/View.h"

class GridPageView : public CView {
    DECLARE_DYNAMIC(GridPageView)
public:
    // Makes the grid as a child covering the page's client area; -1 when the window cannot be made.
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    // The grid covers the page: the view itself draws nothing.
    void OnDraw(CDC* pDC) override;
    // Fits the grid, once it exists, to the page's new client size.
    void OnSize(UINT nType, int cx, int cy) override;

protected:
    // The grid the page shows; it lives as long as the view.
    virtual CGXGridWnd& PageGrid() = 0;
    // A table the page fills from the model: no undo, rows and columns stay where the page put them,
    // and cells show their tooltips.
    void SetUpModelTable();

    DECLARE_MESSAGE_MAP()
};

// Stands in for the layout view in tests of the windows around it (the overview bar, the frame).
#pragma once

#include "app/CUI_PanWnd.h"
#include "app/ILayoutViewZoom.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/qt/SECPanView.h"

#include <vector>

// A sheet drawn in layout units, its overview a CUI_PanWnd made on first use,
// and the layout view's zoom steps (a step of 1.25, then the level times 1.2).
class StandInLayoutView : public SECPanView, public ILayoutViewZoom {
    DECLARE_DYNCREATE(StandInLayoutView)
public:
    // Counts every call of ZoomIn, whichever window made it; zoomOuts does the same for ZoomOut.
    int zoomIns = 0;
    int zoomOuts = 0;
    // Each mode passed to SetZoomMode, in call order, including the switches to normal that ZoomIn
    // and ZoomOut make themselves.
    std::vector<UINT> modesSet;

    // The scroll extent is the same 1200 by 900 sheet that OnDraw paints.
    StandInLayoutView() { SetScrollSizes(MM_TEXT, CSize(1200, 900)); }

    void ZoomIn() override
    {
        ++zoomIns;
        // The mode is switched only when it is not already normal, so modesSet gains an entry only
        // when the mode really changes.
        if (GetZoomMode() != SEC_ZOOMNORMAL)
            SetZoomMode(SEC_ZOOMNORMAL);
        SECZoomView::ZoomIn(nullptr, 1.25f);
        // The level left by the base step of 1.25 is then multiplied by 1.2.
        SetZoomLevel(GetZoomLevel() * 1.2f);
    }
    void ZoomOut() override
    {
        ++zoomOuts;
        if (GetZoomMode() != SEC_ZOOMNORMAL)
            SetZoomMode(SEC_ZOOMNORMAL);
        SECZoomView::ZoomOut(nullptr, 1.25f);
        // The division by 1.2 undoes the multiplication that ZoomIn applies after its base step.
        SetZoomLevel(GetZoomLevel() / 1.2f);
    }
    void SetZoomMode(UINT zoomMode) override
    {
        modesSet.push_back(zoomMode);
        SECPanView::SetZoomMode(zoomMode);
    }
    void ShowOverviewWnd(CRect rect) override
    {
        // An overview that already exists is only moved to the new rectangle and refreshed, so
        // repeated calls never make a second window.
        if (SECPanWnd* overview = GetOverviewWnd()) {
            overview->MoveWindow(&rect);
            overview->UpdateOverview();
            return;
        }
        auto* overview = new CUI_PanWnd(this);
        // The new window is deleted only when Create fails, so the next call tries again with a
        // fresh one.
        if (!overview->Create(rect.left, rect.top, rect.right, rect.bottom))
            delete overview;
    }
    void OnDraw(CDC* pDC) override
    {
        CBrush paper(RGB(255, 255, 255));
        pDC->FillRect(CRect(0, 0, 1200, 900), &paper);
        CPen grid(PS_SOLID, 1, RGB(200, 210, 225));
        CPen* old = pDC->SelectObject(&grid);
        // The grid has lines every 50 units, including both edges: 25 vertical lines (0 to 1200)
        // and 19 horizontal lines (0 to 900).
        for (int x = 0; x <= 1200; x += 50) {
            pDC->MoveTo(x, 0);
            pDC->LineTo(x, 900);
        }
        for (int y = 0; y <= 900; y += 50) {
            pDC->MoveTo(0, y);
            pDC->LineTo(1200, y);
        }
        CPen link(PS_SOLID, 2, RGB(0, 0, 0));
        pDC->SelectObject(&link);
        // The first link runs from the blue block's right edge to the orange block's left edge at
        // y 175. The second runs from the orange block's right edge to the middle of the green
        // block's left edge at (850, 425).
        pDC->MoveTo(250, 175);
        pDC->LineTo(500, 175);
        pDC->MoveTo(650, 175);
        pDC->LineTo(850, 425);
        // The pen that was selected before goes back in before grid and link are destroyed at the
        // end of the method.
        pDC->SelectObject(old);
        const struct {
            CRect rect;
            COLORREF colour;
        } blocks[] = {
            {CRect(150, 125, 250, 225), RGB(60, 120, 200)},
            {CRect(500, 125, 650, 225), RGB(220, 140, 40)},
            {CRect(850, 375, 1000, 475), RGB(60, 160, 90)},
            {CRect(300, 600, 450, 700), RGB(190, 60, 60)},
        };
        // The blocks are filled last, so they lie over the grid.
        for (const auto& block : blocks) {
            CBrush fill(block.colour);
            pDC->FillRect(block.rect, &fill);
        }
    }
    // The message map sends ID_ZOOM_150 here.
    void OnZoom150() { ZoomPercent(150); }
    DECLARE_MESSAGE_MAP()
};

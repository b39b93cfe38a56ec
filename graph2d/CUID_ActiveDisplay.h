// "Active Display": every display of the plot with a picture of where its axes are; OK makes the
// chosen one the plot's active display.
#pragma once

#include "platform/gdi/CImageList.h"
#include "platform/qt/Dialog.h"

class CListCtrl;

namespace graph2d {

class CGD_2DGraph;

class CUID_ActiveDisplay : public CDialog {
public:
    static constexpr UINT IDD = 262;
    static constexpr UINT IDC_DISPLAY_LIST = 246;

    explicit CUID_ActiveDisplay(CGD_2DGraph* plot, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The picture of a display whose X axis is at the top or bottom and Y axis at the left or right:
    // 0 bottom-left, 1 top-left, 2 bottom-right, 3 top-right; -1 for another placement.
    static int ImageOfAxes(int xPosition, int yPosition);

private:
    CListCtrl& List() const;

    CGD_2DGraph* m_pPlot;
    CImageList m_images;
};

} // namespace graph2d

// The pan tool: dragging with the left button moves the visible range with the mouse, the numeric
// keypad moves it by one pixel; the visible range never leaves the data range.
#pragma once

#include "trivista/CGD_Tool.h"

namespace trivista {

class CGD_PanTool final : public CGD_Tool {
public:
    void SetManager(CGD_ToolManager* manager, BOOL ctrlHeld) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnLButtonDblClk(UINT, int, int) override {}
    void OnKeyDown(UINT key) override;

    void PanBy(int x0, int y0, int x1, int y1);

private:
    BOOL m_bDragging = FALSE;
    // The keypad pans from here before the first press too: the view's origin.
    int m_nLastX = 0;
    int m_nLastY = 0;
};

} // namespace trivista

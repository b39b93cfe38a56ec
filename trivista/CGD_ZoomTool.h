// The zoom tool: a box dragged with the left button becomes the visible range, a click zooms in one
// step, the keypad zooms in, out and to all. Only X and Y change; the visible range stays inside the
// data range and never narrower than ten data cells.
#pragma once

#include "trivista/CGD_Tool.h"

namespace trivista {

class CGD_Region;

class CGD_ZoomTool final : public CGD_Tool {
public:
    CGD_ZoomTool() = default;
    ~CGD_ZoomTool() override;

    void SetManager(CGD_ToolManager* manager, BOOL ctrlHeld) override;
    void DrawFeedback() override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    void OnKeyDown(UINT key) override;

    // p1 holds the smaller x and y.
    void ZoomToBox(tagVertex p1, tagVertex p2);
    void ZoomStep(BOOL zoomIn);
    CGD_Region* GetZoomBox() const { return m_pZoomBox; }

private:
    void ZoomToAll();
    void RemoveBox();

    CGD_Region* m_pZoomBox = nullptr;
};

} // namespace trivista

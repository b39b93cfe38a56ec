// Places one marker per press, drag and release, then hands back to the select tool; chosen with Ctrl
// held it makes the marker at once through its properties dialog instead.
#pragma once

#include "trivista/CGD_Tool.h"

class CGD_Marker;

class CGD_MarkerTool final : public CGD_Tool {
public:
    CGD_MarkerTool() = default;
    // A marker still being placed goes with the tool.
    ~CGD_MarkerTool() override;

    void SetManager(CGD_ToolManager* manager, BOOL ctrlHeld) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnLButtonDblClk(UINT, int, int) override {}
    void OnKeyDown(UINT key) override;

    CGD_Marker* GetPlacing() const { return m_pPlacing; }

private:
    CGD_Marker* m_pPlacing = nullptr;
    int m_nLastX = 0;
    int m_nLastY = 0;
};

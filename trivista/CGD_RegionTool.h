// Places one region per press, drag and release, then hands back to the select tool; chosen with Ctrl
// held it makes the region at once through its properties dialog instead.
#pragma once

#include "trivista/CGD_Tool.h"

class CGD_Region;

class CGD_RegionTool final : public CGD_Tool {
public:
    CGD_RegionTool() = default;
    // A region still being placed goes with the tool.
    ~CGD_RegionTool() override;

    void SetManager(CGD_ToolManager* manager, BOOL ctrlHeld) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnLButtonDblClk(UINT, int, int) override {}
    void OnKeyDown(UINT key) override;

    CGD_Region* GetPlacing() const { return m_pPlacing; }

private:
    CGD_Region* m_pPlacing = nullptr;
};

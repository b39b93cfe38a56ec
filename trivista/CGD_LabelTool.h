// Places one label per press, drag and release, then hands back to the select tool; chosen with Ctrl
// held it makes the label at once through its properties dialog instead.
#pragma once

#include "trivista/CGD_Tool.h"

class CGD_Label;

class CGD_LabelTool final : public CGD_Tool {
public:
    CGD_LabelTool() = default;
    // A label still being placed goes with the tool.
    ~CGD_LabelTool() override;

    void SetManager(CGD_ToolManager* manager, BOOL ctrlHeld) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnLButtonDblClk(UINT, int, int) override {}
    void OnKeyDown(UINT key) override;

    CGD_Label* GetPlacing() const { return m_pPlacing; }

private:
    CGD_Label* m_pPlacing = nullptr;
    int m_nLastX = 0;
    int m_nLastY = 0;
};

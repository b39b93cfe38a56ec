// Places one label per press, drag and release, then hands back to the select tool; chosen with Ctrl
// held it makes the label at once through its properties dialog instead.
#pragma once

#include "trivista/CGD_Label.h"
#include "trivista/CGD_PlacingTool.h"

namespace trivista {

class CGD_LabelTool final : public CGD_PlacingTool<CGD_Label> {
public:
    void SetManager(CGD_ToolManager* manager, BOOL ctrlHeld) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
};

} // namespace trivista

// Places one region per press, drag and release, then hands back to the select tool; chosen with Ctrl
// held it makes the region at once through its properties dialog instead.
#pragma once

#include "trivista/CGD_Region.h"
#include "trivista/CGD_PlacingTool.h"

namespace trivista {

class CGD_RegionTool final : public CGD_PlacingTool<CGD_Region> {
public:
    void SetManager(CGD_ToolManager* manager, BOOL ctrlHeld) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnKeyDown(UINT key) override;
};

} // namespace trivista

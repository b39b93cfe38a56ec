// The tracer tool: owns one tracer from the moment it is chosen until another tool replaces it, moves
// it to the data point under the mouse, and adds a marker at a double click.
#pragma once

#include "trivista/CGD_Tool.h"

namespace trivista {

class CGD_GraphObject;
class CGD_Tracer;

// Whether the tracing tools take the depth of the drawn surface for a view point: only for a solid
// surface, and not while the set is shown as contours.
BOOL UseSurfaceDepth(const CGD_GraphObject& set);

class CGD_TracerTool final : public CGD_Tool {
public:
    CGD_TracerTool() = default;
    // Takes the tracer out of the info window and the scene.
    ~CGD_TracerTool() override;

    // Ctrl held changes nothing: the tracer is made at once in any case.
    void SetManager(CGD_ToolManager* manager, BOOL ctrlHeld) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnLButtonDown(UINT, int, int) override {}
    void OnLButtonUp(UINT, int, int) override {}
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    void OnKeyDown(UINT) override {}

    CGD_Tracer* GetTracer() const { return m_pTracer; }

private:
    // In the scene from SetManager on; the tool deletes it.
    CGD_Tracer* m_pTracer = nullptr;
};

} // namespace trivista

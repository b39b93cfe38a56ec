// The difference tracer tool: the first click places a difference tracer's fixed point, moves without a
// button carry its current point, a drag moves the fixed point and a double click opens its
// properties. Chosen with Ctrl held it makes the tracer at once through its properties dialog. The
// tracer lives until another tool replaces this one.
#pragma once

#include "trivista/CGD_Tool.h"

namespace trivista {

class CGD_DiffTracer;

class CGD_DiffTracerTool final : public CGD_Tool {
public:
    CGD_DiffTracerTool() = default;
    // Takes the tracer out of the info window and the scene.
    ~CGD_DiffTracerTool() override;

    void SetManager(CGD_ToolManager* manager, BOOL ctrlHeld) override;
    void OnMouseMove(UINT flags, int x, int y) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    void OnKeyDown(UINT) override {}

    CGD_DiffTracer* GetTracer() const { return m_pTracer; }

private:
    // A new tracer in the scene, not selected.
    CGD_DiffTracer* AddTracer();

    // In the scene from the first press (or from SetManager with Ctrl); the tool deletes it.
    CGD_DiffTracer* m_pTracer = nullptr;
    // Shown from the first press on.
    CString m_strHint;
};

} // namespace trivista

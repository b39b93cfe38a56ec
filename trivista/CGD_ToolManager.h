// The control's tool manager, as far as the data sets use it until the tools are here: it takes
// scene objects out of the scene.
#pragma once

#include "platform/base/WinTypes.h"

class CGD_Label;
class CGD_Object;
struct IGraphHost;

class CGD_ToolManager {
public:
    CGD_ToolManager() = default;
    virtual ~CGD_ToolManager() = default;
    CGD_ToolManager(const CGD_ToolManager&) = delete;
    CGD_ToolManager& operator=(const CGD_ToolManager&) = delete;

    // Clears the selection when it holds the object, then removes the object from the scene, which
    // deletes it.
    virtual void DeleteObject(CGD_Label* object) = 0;
    // Forgets the select tool's selection when it is the object, which is about to be deleted.
    virtual void ClearSelectedObject(CGD_Object* /*object*/) {}

    // What the control and its views hand on; nothing until the tools are here.
    virtual void Init(IGraphHost*) {}
    virtual void ResetTool() {}
    virtual void SelectTool(int, int, UINT) {}
    virtual void EnableTool(UINT) {}
    virtual void DisableTool(UINT) {}
    virtual void OnMouseMove(UINT, int, int) {}
    virtual void OnLButtonDown(UINT, int, int) {}
    virtual void OnLButtonUp(UINT, int, int) {}
    virtual void OnRButtonDown(UINT, int, int) {}
    virtual void OnLButtonDblClk(UINT, int, int) {}
};

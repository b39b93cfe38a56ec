// The control's tool manager, as far as the data sets use it until the tools are here: it takes
// scene objects out of the scene.
#pragma once

class CGD_Label;
class CGD_Object;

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
};

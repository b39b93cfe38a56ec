// The control's scene-object manager, as far as the data sets use it until the scene objects are
// here: it holds the scene's labels.
#pragma once

#include "platform/base/WinTypes.h"

class CGD_Label;

class CGD_ObjectManager {
public:
    CGD_ObjectManager() = default;
    virtual ~CGD_ObjectManager() = default;
    CGD_ObjectManager(const CGD_ObjectManager&) = delete;
    CGD_ObjectManager& operator=(const CGD_ObjectManager&) = delete;

    // Whether the scene still holds the object.
    virtual BOOL Contains(const CGD_Label* object) const = 0;
    // Takes the object into the scene, which owns it from then on.
    virtual void AddObject(CGD_Label* object, BOOL select) = 0;
};

// The tracer scene object, as far as the scene object manager loads it until the tracer itself is
// here: it follows the data sets of the control's list.
#pragma once

#include "trivista/CGD_Object.h"

class CGD_GraphObjectList;

class CGD_Tracer : public CGD_Object {
    DECLARE_SERIAL(CGD_Tracer)
public:
    CGD_Tracer() = default;
    ~CGD_Tracer() override = default;

    void Draw() override {}
    BOOL Properties() override { return FALSE; }
    int HitTest(int, int) override { return 0; }
    // A tracer follows the mouse, not a drag.
    void Move(int, int, int, int, UINT, BOOL) override {}

    CGD_GraphObjectList* m_pGraphObjectList = nullptr;
};

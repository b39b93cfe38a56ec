// The difference tracer, as far as the scene object manager loads it until the tracer itself is
// here: its record is empty and it is never hit.
#pragma once

#include "trivista/CGD_Object.h"

class CGD_GraphObjectList;

class CGD_DiffTracer : public CGD_Object {
    DECLARE_SERIAL(CGD_DiffTracer)
public:
    CGD_DiffTracer() = default;
    ~CGD_DiffTracer() override = default;

    void Draw() override {}
    BOOL Properties() override { return FALSE; }
    int HitTest(int, int) override { return 0; }
    void Move(int, int, int, int, UINT, BOOL) override {}

    CGD_GraphObjectList* m_pGraphObjectList = nullptr;
};

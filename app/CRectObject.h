// The update hints that narrow a repaint: a rectangle in layout units that editing code passes with
// hint code 1, and one changed object of the model that the document passes with hint code 2.
#pragma once

#include "platform/base/CObject.h"
#include "platform/base/Geometry.h"

class CRectObject : public CObject {
public:
    CRectObject(int left, int top, int right, int bottom) : m_rect(left, top, right, bottom) {}
    explicit CRectObject(const CRect& rect) : m_rect(rect) {}

    CRect m_rect;
};

// The hint code that goes with a CRectObject.
constexpr LPARAM HINT_RECT = 1;

class CObjectChangedHint : public CObject {
public:
    explicit CObjectChangedHint(DWORD id) : m_id(id) {}

    DWORD m_id;
};

// The hint code that goes with a CObjectChangedHint.
constexpr LPARAM HINT_OBJECT_CHANGED = 2;

// The update hint that carries a rectangle in layout units: editing code passes it with hint code 1
// so that the views repaint only that area.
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

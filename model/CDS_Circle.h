// A circle (an ellipse) on a layout sheet, drawn as an outline or filled in one colour.
#pragma once

#include "model/CDS_DrawingShape.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CPen.h"

class CDS_Circle : public CDS_FilledShape {
    DECLARE_DYNAMIC(CDS_Circle)

public:
    static constexpr const char* KindName = "Circle";

    CDS_Circle();

    // For the properties dialog.
    BOOL IsFilled() const { return m_bFilled; }
    void SetFilled(BOOL filled) { m_bFilled = filled; }

    // IExtObject
    IExtObject* Clone() override;

    // ILayoutObject: the ellipse inscribed in the rectangle, normalized first.
    void Draw(CDC* dc) override;

private:
    void RebuildTools() override;

    CBrush m_brush;
    CPen m_pen;
};

// A rectangle on a layout sheet: a frame one unit wide, or filled, in one colour.
#pragma once

#include "model/CDS_DrawingShape.h"
#include "platform/gdi/CBrush.h"

class CDS_Rectangle : public CDS_FilledShape {
    DECLARE_DYNAMIC(CDS_Rectangle)

public:
    static constexpr const char* KindName = "Rectangle";

    CDS_Rectangle();

    // For the properties dialog.
    BOOL IsFilled() const { return m_bFilled; }
    void SetFilled(BOOL filled) { m_bFilled = filled; }

    // IExtObject
    IExtObject* Clone() override;

    // ILayoutObject: the rectangle, normalized first.
    void Draw(CDC* dc) override;

private:
    void RebuildTools() override;

    CBrush m_brush;
};

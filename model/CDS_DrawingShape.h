// What the line, the rectangle and the circle share: one colour, from which each makes its own pens
// and brushes again whenever the colour changes (set, read from a record or chosen in the properties
// dialog). Circles and rectangles are also filled or not, and keep both after the layout record.
#pragma once

#include "framework/CDS_LayoutObject.h"

class CDS_DrawingShape : public CDS_LayoutObject {
public:
    // For the properties dialog. Setting the colour remakes the pens and brushes at once.
    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color);

    // IExtObject
    BOOL EditProperties() override;

protected:
    // A new shape of the kind (its library and type name) on the initial rectangle.
    explicit CDS_DrawingShape(const char* kindName);
    virtual void RebuildTools() = 0;

    COLORREF m_color = RGB(0, 0, 0);
};

// The kinds declare their own accessors of the flag: the properties dialogs bind them by the kind's
// member pointers.
class CDS_FilledShape : public CDS_DrawingShape {
public:
    // The layout object record, then filled and colour.
    using CDS_LayoutObject::Serialize;
    void Serialize(CArchive& ar) override;

protected:
    using CDS_DrawingShape::CDS_DrawingShape;

    BOOL m_bFilled = FALSE;
};

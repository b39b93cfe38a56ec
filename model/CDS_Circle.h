// A circle (an ellipse) on a layout sheet, drawn as an outline or filled in one colour.
#pragma once

#include "framework/CDS_LayoutObject.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CPen.h"

class CDS_Circle : public CDS_LayoutObject {
    DECLARE_DYNAMIC(CDS_Circle)

public:
    static constexpr const char* KindName = "Circle";

    CDS_Circle();
    ~CDS_Circle() override = default;
    CDS_Circle(const CDS_Circle&) = delete;
    CDS_Circle& operator=(const CDS_Circle&) = delete;

    // For the properties dialog. Setting the colour remakes the pen and brush at once.
    COLORREF GetColor() const { return m_color; }
    void SetColor(COLORREF color);
    BOOL IsFilled() const { return m_bFilled; }
    void SetFilled(BOOL filled) { m_bFilled = filled; }

    // The layout object record, then filled and colour.
    using CDS_LayoutObject::Serialize;
    void Serialize(CArchive& ar) override;

    // IExtObject
    IExtObject* Clone() override;
    BOOL EditProperties() override;

    // ILayoutObject: the ellipse inscribed in the rectangle, normalized first.
    void Draw(CDC* dc) override;

private:
    void RebuildPenAndBrush();

    COLORREF m_color = RGB(0, 0, 0);
    BOOL m_bFilled = FALSE;
    CBrush m_brush;
    CPen m_pen;
};

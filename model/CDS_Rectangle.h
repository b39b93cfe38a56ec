// A rectangle on a layout sheet: a frame one unit wide, or filled, in one colour.
#pragma once

#include "framework/CDS_LayoutObject.h"
#include "platform/gdi/CBrush.h"

class CDS_Rectangle : public CDS_LayoutObject {
    DECLARE_DYNAMIC(CDS_Rectangle)

public:
    static constexpr const char* KindName = "Rectangle";

    CDS_Rectangle();
    ~CDS_Rectangle() override = default;
    CDS_Rectangle(const CDS_Rectangle&) = delete;
    CDS_Rectangle& operator=(const CDS_Rectangle&) = delete;

    // For the properties dialog. Setting the colour remakes the brush at once.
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

    // ILayoutObject: the rectangle, normalized first.
    void Draw(CDC* dc) override;

private:
    void RebuildBrush();

    COLORREF m_color = RGB(0, 0, 0);
    BOOL m_bFilled = FALSE;
    CBrush m_brush;
};

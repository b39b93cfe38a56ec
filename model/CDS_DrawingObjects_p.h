// What the five drawing objects of a layout sheet share: where a new one is placed and how their
// properties dialogs are reached.
#pragma once

#include "framework/CDS_LayoutObject.h"
#include "model/AppServices.h"

#include "platform/base/CArchive.h"
#include "platform/base/Geometry.h"
#include "platform/gdi/CDC.h"

namespace vell::drawing {

// The editing tools give every new object its real rectangle; this one only keeps it drawable.
inline constexpr CRect kInitialRect{0, 0, 50, 50};

// The dialog's result, 0 when the application offers no dialog.
inline INT_PTR RunPropertiesDialog(CDS_LayoutObject& object)
{
    const auto& edit = GetAppServices().editDrawingObject;
    return edit ? edit(object) : 0;
}

// A copy of a circle or rectangle: the layout part, the rectangle, the filling and the colour, which
// makes the copy's own pens and brushes. The caller gets its one reference.
template <typename Shape>
IExtObject* CloneFilledShape(Shape& source, const CRect& rect)
{
    auto* clone = new Shape;
    clone->CDS_LayoutObject::operator=(source);
    clone->SetRect(rect, TRUE);
    clone->SetFilled(source.IsFilled());
    clone->SetColor(source.GetColor());
    clone->AddRef();
    return clone;
}

// Circles and rectangles paint over what lies below, whatever mode the sheet left the DC in, and
// hand that mode back.
template <typename Paint>
void PaintFilledShape(CDC* dc, CRect& rect, Paint paint)
{
    if (!dc)
        return;
    rect.NormalizeRect();
    const int previousMode = dc->SetROP2(R2_COPYPEN);
    dc->SetBkMode(TRANSPARENT);
    paint(*dc);
    dc->SetROP2(previousMode);
}

} // namespace vell::drawing

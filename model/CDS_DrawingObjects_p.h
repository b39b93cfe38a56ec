// What the five drawing objects of a layout sheet share: where a new one is placed and how their
// properties dialogs are reached.
#pragma once

#include "model/AppServices.h"

#include "platform/base/Geometry.h"

class CDS_LayoutObject;

namespace vell::drawing {

// The editing tools give every new object its real rectangle; this one only keeps it drawable.
inline constexpr CRect kInitialRect{0, 0, 50, 50};

// The dialog's result, 0 when the application offers no dialog.
inline INT_PTR RunPropertiesDialog(CDS_LayoutObject& object)
{
    const auto& edit = GetAppServices().editDrawingObject;
    return edit ? edit(object) : 0;
}

} // namespace vell::drawing

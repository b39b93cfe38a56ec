/*
 * Picks the properties dialog for a layout object by trying its concrete type in turn, and runs it
 * modally on that object. The text label's dialog is filled by hand; the line, rectangle and
 * circle dialogs share one helper because each takes its object through the same m_pObject field.
 */
#include "app/DrawingObjectDialogs.h"

#include "app/CUID_PropertiesLabel.h"
#include "app/CUID_PropertiesLine.h"
#include "app/CUID_PropertiesRect.h"
#include "app/CUID_ProprtiesCircle.h"
#include "model/CDS_Circle.h"
#include "model/CDS_Line.h"
#include "model/CDS_Rectangle.h"
#include "model/CDS_TextLabel.h"

namespace vell {

namespace {

// The colour-swatch dialogs of the shapes differ only in their shape's type.
template <class Dialog, class Shape>
INT_PTR RunSwatchDialog(Shape& shape)
{
    Dialog dialog;
    // The dialog only points at the shape; the shape is the caller's and stays alive until DoModal
    // has returned.
    dialog.m_pObject = &shape;
    return dialog.DoModal();
}

} // namespace

INT_PTR RunDrawingObjectDialog(CDS_LayoutObject& object)
{
    if (auto* label = dynamic_cast<CDS_TextLabel*>(&object)) {
        CUID_PropertiesLabel dialog;
        dialog.m_pLabel = label;
        return dialog.DoModal();
    }
    if (auto* line = dynamic_cast<CDS_Line*>(&object))
        return RunSwatchDialog<CUID_PropertiesLine>(*line);
    if (auto* rectangle = dynamic_cast<CDS_Rectangle*>(&object))
        return RunSwatchDialog<CUID_PropertiesRect>(*rectangle);
    if (auto* circle = dynamic_cast<CDS_Circle*>(&object))
        return RunSwatchDialog<CUID_ProprtiesCircle>(*circle);
    // Any object that none of the casts matches ends here, with no dialog shown.
    return 0;
}

} // namespace vell

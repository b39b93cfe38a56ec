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

INT_PTR RunDrawingObjectDialog(CDS_LayoutObject& object)
{
    if (auto* label = dynamic_cast<CDS_TextLabel*>(&object)) {
        CUID_PropertiesLabel dialog;
        dialog.m_pLabel = label;
        return dialog.DoModal();
    }
    if (auto* line = dynamic_cast<CDS_Line*>(&object)) {
        CUID_PropertiesLine dialog;
        dialog.m_pObject = line;
        return dialog.DoModal();
    }
    if (auto* rectangle = dynamic_cast<CDS_Rectangle*>(&object)) {
        CUID_PropertiesRect dialog;
        dialog.m_pObject = rectangle;
        return dialog.DoModal();
    }
    if (auto* circle = dynamic_cast<CDS_Circle*>(&object)) {
        CUID_ProprtiesCircle dialog;
        dialog.m_pObject = circle;
        return dialog.DoModal();
    }
    return 0;
}

} // namespace vell

// The properties dialogs of the drawing objects, as the design model reaches them
// (vell::AppServices::editDrawingObject).
#pragma once

#include "platform/base/WinTypes.h"

class CDS_LayoutObject;

namespace vell {

// Runs the dialog of the object's kind modally, without a parent, and answers its result; 0 for an
// object that has no dialog (bitmap boxes, components).
INT_PTR RunDrawingObjectDialog(CDS_LayoutObject& object);

} // namespace vell

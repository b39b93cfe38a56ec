// The templates of a data set's own dialogs (its properties and its data editor), kept in a resource
// module of their own so that the dialogs run whichever module's resources are current.
#pragma once

#include "platform/qt/Dialog.h"

namespace trivista {

// Runs the dialog modally with the data dialogs' templates as the current resources.
INT_PTR RunDataDialog(CDialog& dialog);
// Makes the dialog modeless from template `id` of the data dialogs' module.
BOOL CreateDataDialog(CDialog& dialog, UINT id, CWnd* parent);

} // namespace trivista

// The base of the component properties dialog: holds the component it edits, lets the derived
// dialog rebuild itself from it, and writes the component to a file or reads it back through the
// component's own serialisation (no header of its own in the file).
#pragma once

#include "dialogs/CObjectDlgT.h"

struct IExtObject;

// The object is not counted: it belongs to the design model and outlives the dialog.
class CComponentDlg : public CObjectDlgT<IExtObject> {
public:
    CComponentDlg(UINT nIDTemplate, CWnd* pParent);

    // The file dialog shows the component's filter and extension, in ./Components. A damaged file
    // raises the archive exception and leaves the dialog unrefreshed.
    BOOL LoadFromFile() override;
    BOOL SaveToFile() override;
};

// The base of the component properties dialog: holds the component it edits, lets the derived
// dialog rebuild itself from it, and writes the component to a file or reads it back through the
// component's own serialisation (no header of its own in the file).
#pragma once

#include "dialogs/CExtDialog.h"

struct IExtObject;

class CComponentDlg : public CExtDialog {
public:
    CComponentDlg(UINT nIDTemplate, CWnd* pParent);

    // The object is not counted: it belongs to the design model and outlives the dialog.
    virtual void SetObject(IExtObject* pObject);
    virtual IExtObject* GetObject();
    // Rebuilds the dialog's controls from the object; nothing here.
    virtual void RefreshFromObject();
    // After a file dialog (filter and extension of the component, in ./Components) and a Yes to the
    // confirmation, reads the object from the file and refreshes the dialog. FALSE, nothing read, on
    // any other answer or a file that cannot be opened; a damaged file raises the archive exception
    // and leaves the dialog unrefreshed.
    virtual BOOL LoadFromFile();
    // Writes the object to the file chosen; FALSE on any answer but OK or a file that cannot be made.
    virtual BOOL SaveToFile();

protected:
    IExtObject* m_pObject = nullptr;
};

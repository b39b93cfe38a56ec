// What the component properties dialog's base and the design-version parameters dialog's base share:
// the object the dialog edits, handed in before the dialog runs and never owned by it, and the hook
// that rebuilds the derived dialog from it. How the object goes to a file and back is each base's own.
#pragma once

#include "dialogs/CExtDialog.h"

template <class TObject>
class CObjectDlgT : public CExtDialog {
public:
    CObjectDlgT(UINT nIDTemplate, CWnd* pParent) : CExtDialog(nIDTemplate, pParent) {}

    virtual void SetObject(TObject* pObject) { m_pObject = pObject; }
    virtual TObject* GetObject() { return m_pObject; }
    // Rebuilds the dialog's controls from the object; nothing here.
    virtual void RefreshFromObject() {}
    // After a file dialog and a Yes to the confirmation, reads the object from the file and refreshes
    // the dialog. FALSE, nothing read, on any other answer or a file that cannot be opened.
    virtual BOOL LoadFromFile() = 0;
    // Writes the object to the file chosen; FALSE on any answer but OK or a file that cannot be made.
    virtual BOOL SaveToFile() = 0;

protected:
    TObject* m_pObject = nullptr;
};

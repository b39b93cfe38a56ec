// The base of the design-version parameters dialog: holds the design version it edits, lets the
// derived dialog rebuild itself from it, and writes the design version to a file or reads it back
// through its own serialisation (no header of its own in the file).
#pragma once

#include "dialogs/CExtDialog.h"

class CDS_DesignVersion;

class CDesignVersionDlg : public CExtDialog {
public:
    CDesignVersionDlg(UINT nIDTemplate, CWnd* pParent);

    // Not owned.
    virtual void SetObject(CDS_DesignVersion* pObject);
    virtual CDS_DesignVersion* GetObject();
    // Rebuilds the dialog's controls from the design version; nothing here.
    virtual void RefreshFromObject();
    // After a file dialog (all files) and a Yes to the confirmation, reads the design version from
    // the file and refreshes the dialog. FALSE, nothing read, on any other answer or a file that
    // cannot be opened; a damaged file raises the archive exception and leaves the dialog unrefreshed.
    virtual BOOL LoadFromFile();
    // Writes the design version to the file chosen; FALSE on any answer but OK or a file that cannot
    // be made.
    virtual BOOL SaveToFile();

protected:
    CDS_DesignVersion* m_pObject = nullptr;
};

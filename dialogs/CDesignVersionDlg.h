// The base of the design-version parameters dialog: holds the design version it edits, lets the
// derived dialog rebuild itself from it, and writes the design version to a file or reads it back
// through its own serialisation (no header of its own in the file).
#pragma once

#include "dialogs/CObjectDlgT.h"

class CDS_DesignVersion;

class CDesignVersionDlg : public CObjectDlgT<CDS_DesignVersion> {
public:
    CDesignVersionDlg(UINT nIDTemplate, CWnd* pParent);

    // The file dialog shows all files. A damaged file raises the archive exception and leaves the
    // dialog unrefreshed.
    BOOL LoadFromFile() override;
    BOOL SaveToFile() override;
};

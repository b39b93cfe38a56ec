// The Data Editor dialog of a data set, as far as the set uses it until the dialog is here. The set
// owns the dialog object.
#pragma once

#include "platform/base/WinTypes.h"

class CUID_DataEditorDlg {
public:
    CUID_DataEditorDlg() = default;
    virtual ~CUID_DataEditorDlg() = default;
    CUID_DataEditorDlg(const CUID_DataEditorDlg&) = delete;
    CUID_DataEditorDlg& operator=(const CUID_DataEditorDlg&) = delete;

    // Whether the dialog's window still exists.
    virtual BOOL HasWindow() const = 0;
    // Destroys the window and removes the cell marking.
    virtual void CloseEditor() = 0;
};

// The file dialog of the project's Save As: the common file dialog with one option under its own
// controls, "Save monitor data", which decides whether the components' monitor data goes into the
// project file.
#pragma once

#include "platform/gdi/CommonDialogs.h"

class CUID_FileDialogVellich : public CFileDialog {
public:
    // The extension template and its check box.
    static constexpr UINT IDD_EXTENSION = 326;
    static constexpr UINT IDC_SAVE_MONITOR_DATA = 1274;

    // As CFileDialog's, with the extension template enabled; the option starts FALSE.
    explicit CUID_FileDialogVellich(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                                    DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                                    CWnd* pParentWnd = nullptr);

    // Shows the check box with the option's state and reads it back however the dialog ended, so
    // the caller decides (by the result) whether to take it.
    INT_PTR DoModal() override;

    BOOL m_bSaveMonitorData = FALSE;
};

/*
 * Extends the common file dialog with a small child template that holds one check box. The box's
 * state lives in m_bSaveMonitorData: DoModal pushes the member into the box before the dialog runs
 * and reads it back afterwards.
 */
#include "dialogs/CUID_FileDialogVellich.h"

#include "platform/qt/Button.h"
#include "platform/qt/DialogTemplate.h"

namespace {

const vell::DialogResource kExtensionTemplate(vell::ApplicationResources(), CUID_FileDialogVellich::IDD_EXTENSION, {
    "", 186, 17, DS_3DLOOK | DS_CONTROL | DS_SETFONT | WS_CHILD | WS_CLIPSIBLINGS, "MS Sans Serif", 8, {
        {"BUTTON", "Save monitor data", CUID_FileDialogVellich::IDC_SAVE_MONITOR_DATA,
         BS_AUTOCHECKBOX | WS_TABSTOP, 7, 3, 172, 10},
    }});

} // namespace

CUID_FileDialogVellich::CUID_FileDialogVellich(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName,
                                               DWORD dwFlags, LPCSTR lpszFilter, CWnd* pParentWnd)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd)
{
    // Without this flag lpTemplateName is ignored and no check box appears.
    m_ofn.Flags |= OFN_ENABLETEMPLATE;
    m_ofn.lpTemplateName = IDD_EXTENSION;
}

INT_PTR CUID_FileDialogVellich::DoModal()
{
    SetCheckBox(IDC_SAVE_MONITOR_DATA, m_bSaveMonitorData);
    const INT_PTR result = CFileDialog::DoModal();
    m_bSaveMonitorData = GetCheckBox(IDC_SAVE_MONITOR_DATA);
    return result;
}

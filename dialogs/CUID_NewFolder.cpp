/*
 * Defines the template of the modal dialog that asks for a folder name and binds its edit field to
 * m_strFolderName. The data exchange runs both ways: it fills the field from the member when the
 * dialog opens and copies the typed text back on OK.
 */
#include "dialogs/CUID_NewFolder.h"

#include "dialogs/ModalDialogResource.h"
#include "platform/qt/Button.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Static.h"

namespace {

using Dlg = CUID_NewFolder;

const vell::ModalDialogResource<Dlg> kTemplate("New Folder", 186, 62, {
    {"STATIC", "Enter new folder name:", IDC_STATIC, SS_LEFT, 7, 7, 172, 8},
    {"EDIT", "", Dlg::IDC_FOLDER_NAME, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 19, 172, 14},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 75, 41, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 129, 41, 50, 14},
});

} // namespace

CUID_NewFolder::CUID_NewFolder(CWnd* pParent) : CDialog(IDD, pParent) {}

CUID_NewFolder::~CUID_NewFolder() = default;

void CUID_NewFolder::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FOLDER_NAME, m_strFolderName);
}

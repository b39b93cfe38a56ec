/*
 * Defines the template of the modal dialog that asks for one value and binds its edit field to
 * m_strValue. The field opens with the member's text, "100.00" unless the caller changed it. On OK
 * the typed text goes back into the member unchecked, since DDX_Text on a string accepts anything.
 */
#include "dialogs/CUID_ParAssignMultiple.h"

#include "dialogs/CUID_ParSpread.h"
#include "dialogs/ModalDialogResource.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/Button.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Static.h"

namespace {

using Dlg = CUID_ParAssignMultiple;

const vell::ModalDialogResource<Dlg> kTemplate("Parameter Group Assign Multiple", 214, 63, {
    {"STATIC", "Value:", IDC_STATIC, SS_LEFT, 7, 9, 50, 8},
    {"EDIT", "", Dlg::IDC_VALUE, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 60, 7, 80, 12},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 157, 7, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 157, 24, 50, 14},
    {"BUTTON", "Help", ID_HELP, BS_PUSHBUTTON | WS_TABSTOP, 157, 41, 50, 14},
});

} // namespace

CUID_ParAssignMultiple::CUID_ParAssignMultiple(CWnd* pParent)
    : CDialog(IDD, pParent)
{
}

void CUID_ParAssignMultiple::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_VALUE, m_strValue);
}

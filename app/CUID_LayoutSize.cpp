/*
 * Edits a layout's width and height as two numbers, checked against the layout's own size limits
 * when the user presses OK.
 */
#include "app/CUID_LayoutSize.h"

#include "dialogs/ModalDialogResource.h"
#include "platform/qt/Button.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Static.h"

namespace {

using Dlg = CUID_LayoutSize;

// Width comes first in the template and so first in tab order.
const vell::ModalDialogResource<Dlg> kTemplate("Enter layout size", 154, 46, {
    {"STATIC", "Width:", IDC_STATIC, SS_LEFT, 7, 10, 28, 8},
    {"EDIT", "", Dlg::IDC_LAYOUT_WIDTH, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 38, 7, 52, 14},
    {"STATIC", "Height:", IDC_STATIC, SS_LEFT, 7, 28, 28, 8},
    {"EDIT", "", Dlg::IDC_LAYOUT_HEIGHT, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 38, 25, 52, 14},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 97, 7, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 97, 25, 50, 14},
});

} // namespace

CUID_LayoutSize::CUID_LayoutSize(CWnd* pParent) : CDialog(IDD, pParent) {}

void CUID_LayoutSize::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Height is exchanged and checked before width, so with both out of range the height field is
    // the one reported.
    DDX_Text(pDX, IDC_LAYOUT_HEIGHT, m_nHeight);
    // On OK a value outside kMinimumSize to kMaximumSize fails the exchange, and the dialog stays
    // open.
    DDV_MinMaxInt(pDX, m_nHeight, kMinimumSize, kMaximumSize);
    DDX_Text(pDX, IDC_LAYOUT_WIDTH, m_nWidth);
    DDV_MinMaxInt(pDX, m_nWidth, kMinimumSize, kMaximumSize);
}

/*
 * Builds and runs the modal dialog that edits a design version's name, author, date and
 * description. The three texts travel through DoDataExchange. The date does not: a date control
 * replaces the date edit at OnInitDialog, and its value reaches m_Date only through the change
 * notice. RunDesignVersionPropertiesDialog loads the members from the caller's four values, runs
 * DoModal and copies them back only when the answer is IDOK.
 */
#include "dialogs/CUID_DesignVersionProperties.h"

#include "dialogs/ModalDialogResource.h"
#include "platform/qt/Button.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Static.h"

namespace {

using Dlg = CUID_DesignVersionProperties;

// Each row gives the control class, caption, identifier and style, then left, top, width and
// height; the dialog itself is 254 by 149.
const vell::ModalDialogResource<Dlg> kTemplate("Design version properties", 254, 149, {
    {"STATIC", "Name:", IDC_STATIC, SS_LEFT, 7, 9, 40, 8},
    {"EDIT", "", Dlg::IDC_NAME, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 7, 140, 14},
    {"STATIC", "Author:", IDC_STATIC, SS_LEFT, 7, 27, 40, 8},
    {"EDIT", "", Dlg::IDC_AUTHOR, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 25, 140, 14},
    {"STATIC", "Date:", IDC_STATIC, SS_LEFT, 7, 45, 40, 8},
    // The date control takes this field's place when the dialog opens.
    {"EDIT", "", Dlg::IDC_DATE, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 43, 100, 14},
    {"STATIC", "Description:", IDC_STATIC, SS_LEFT, 7, 63, 60, 8},
    {"EDIT", "", Dlg::IDC_DESCRIPTION,
     ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 74, 240, 68},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 197, 7, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 197, 25, 50, 14},
});

} // namespace

BEGIN_MESSAGE_MAP(CUID_DesignVersionProperties, CDialog)
    ON_NOTIFY(DTN_DATETIMECHANGE, CUID_DesignVersionProperties::IDC_DATE, OnDateTimeChange)
END_MESSAGE_MAP()

CUID_DesignVersionProperties::CUID_DesignVersionProperties(CWnd* pParent) : CDialog(IDD, pParent) {}

// m_Date has no DDX line because OnDateTimeChange keeps it current, so a date control the user
// never touches returns the date as it was given.
void CUID_DesignVersionProperties::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_NAME, m_strName);
    DDX_Text(pDX, IDC_AUTHOR, m_strAuthor);
    DDX_Text(pDX, IDC_DESCRIPTION, m_strDescription);
}

BOOL CUID_DesignVersionProperties::OnInitDialog()
{
    // The base call runs the data exchange, which fills the text fields before the date control is
    // attached.
    CDialog::OnInitDialog();
    // The date field draws its own sunken frame.
    m_DateCtrl.AttachDateTimeCtrl(IDC_DATE, this, 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    // A null or invalid date has nothing to show; the member keeps it.
    m_DateCtrl.SetDateTime(m_Date);
    return TRUE;
}

void CUID_DesignVersionProperties::OnDateTimeChange(NMHDR*, LRESULT* pResult)
{
    // Each change overwrites m_Date, both value and status, with what the control holds at that
    // moment.
    m_DateCtrl.GetDateTime(m_Date);
    *pResult = 0;
}

INT_PTR vell::RunDesignVersionPropertiesDialog(CString& name, CString& author, COleDateTime& created,
                                               CString& description)
{
    CUID_DesignVersionProperties dialog;
    dialog.m_strName = name;
    dialog.m_strAuthor = author;
    dialog.m_Date = created;
    dialog.m_strDescription = description;
    const INT_PTR result = dialog.DoModal();
    // Cancel, or any answer other than IDOK, writes nothing back, so the caller's four values stay
    // as they were.
    if (result != IDOK)
        return result;
    name = dialog.m_strName;
    author = dialog.m_strAuthor;
    created = dialog.m_Date;
    description = dialog.m_strDescription;
    return result;
}

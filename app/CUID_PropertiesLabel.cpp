/*
 * Edits a text label's text, font and colour on copies held in the dialog's members. OnInitDialog
 * fills the copies from m_pLabel, the Font button changes the font and colour copies, and OnOK
 * writes all three back and marks the owning project modified. Cancel leaves the label untouched.
 * Without a label, the dialog shows an empty text, a zeroed font and black, and OK changes
 * nothing.
 */
#include "app/CUID_PropertiesLabel.h"

#include "dialogs/ModalDialogResource.h"
#include "dialogs/ServedProject.h"
#include "model/CDS_TextLabel.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/Button.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Static.h"

namespace {

using Dlg = CUID_PropertiesLabel;

const vell::ModalDialogResource<Dlg> kTemplate("Label Properties", 220, 50, {
    {"STATIC", "Text:", IDC_STATIC, SS_LEFT, 7, 10, 24, 8},
    {"EDIT", "", Dlg::IDC_LABEL_TEXT, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 34, 7, 179, 14},
    {"BUTTON", "Font...", Dlg::IDC_FONT_BUTTON, BS_PUSHBUTTON | WS_TABSTOP, 7, 29, 50, 14},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 109, 29, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 163, 29, 50, 14},
});

} // namespace

BEGIN_MESSAGE_MAP(CUID_PropertiesLabel, CDialog)
    ON_BN_CLICKED(IDC_FONT_BUTTON, OnFontButton)
END_MESSAGE_MAP()

CUID_PropertiesLabel::CUID_PropertiesLabel(CWnd* pParent) : CDialog(IDD, pParent) {}

void CUID_PropertiesLabel::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LABEL_TEXT, m_strText);
}

BOOL CUID_PropertiesLabel::OnInitDialog()
{
    // The members must be set before the base call, so that its data exchange can put the text
    // into the edit.
    if (m_pLabel != nullptr) {
        m_strText = m_pLabel->GetText();
        m_pLabel->GetLogFont(&m_logFont);
        m_textColor = m_pLabel->GetTextColor();
    }
    return CDialog::OnInitDialog();
}

void CUID_PropertiesLabel::OnFontButton()
{
    CFontDialog dialog(&m_logFont, CF_SCREENFONTS | CF_EFFECTS);
    // The dialog offers the label's own colour, so that confirming a font alone keeps it.
    dialog.m_cf.rgbColors = m_textColor;
    // A cancelled font dialog leaves both the font and the colour as they were.
    if (dialog.DoModal() != IDOK)
        return;
    dialog.GetCurrentFont(&m_logFont);
    m_textColor = dialog.GetColor();
}

void CUID_PropertiesLabel::OnOK()
{
    // If data exchange fails, the dialog stays open and the label is untouched.
    if (!UpdateData(TRUE))
        return;
    if (m_pLabel != nullptr) {
        m_pLabel->SetText(m_strText);
        m_pLabel->SetLogFont(m_logFont);
        m_pLabel->SetTextColor(m_textColor);
        // The project is marked modified on every OK, whether or not anything changed.
        vell::MarkOwnerProjectModified(*m_pLabel);
    }
    EndDialog(IDOK);
}

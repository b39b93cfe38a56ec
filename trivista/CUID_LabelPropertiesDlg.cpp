/*
 * Runs the label's property dialog. Template lays out the text, anchor and number-style controls,
 * and OnInitDialog fills the style list. DoDataExchange moves the text, the anchor point, the
 * append switch and the style index. The Font button opens a font dialog that edits m_Font and
 * m_crTextColor directly.
 */
#include "trivista/CUID_LabelPropertiesDlg.h"

#include "trivista/SceneObjectDialogs_p.h"
#include "platform/gdi/CommonDialogs.h"
#include "platform/qt/Button.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Static.h"

namespace trivista {

CUID_LabelPropertiesDlg::CUID_LabelPropertiesDlg(CWnd* parent) : CDialog(IDD_LABEL_PROPERTIES, parent) {}

INT_PTR CUID_LabelPropertiesDlg::DoModal()
{
    return trivista::RunSceneObjectDialog(*this);
}

vell::DialogTemplate CUID_LabelPropertiesDlg::Template()
{
    constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    vell::DialogTemplate dialogTemplate{"Label Properties", 220, 142, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
            "MS Sans Serif", 8, {
        {"BUTTON", "Text:", IDC_STATIC, BS_GROUPBOX, 7, 7, 150, 34},
        {"EDIT", "", IDC_TEXT, kEdit, 14, 19, 136, 14},
        {"BUTTON", "Coordinates:", IDC_STATIC, BS_GROUPBOX, 7, 46, 150, 68},
        {"BUTTON", "Append Coordinates", IDC_APPEND_COORDINATES, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 122, 80, 10},
        {"STATIC", "Style:", IDC_STATIC, SS_LEFT, 92, 123, 22, 8},
        {"COMBOBOX", "", IDC_NUMBER_STYLE, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 114, 120, 60, 60},
        {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 163, 7, 50, 14},
        {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 163, 24, 50, 14},
        {"BUTTON", "Font...", IDC_FONT, BS_PUSHBUTTON | WS_TABSTOP, 163, 46, 50, 14},
    }};
    trivista::InsertCoordinateRows(dialogTemplate.items, 3, 14, 28, 58, 122, {IDC_X, IDC_Y, IDC_Z});
    return dialogTemplate;
}

BOOL CUID_LabelPropertiesDlg::OnInitDialog()
{
    // The style list's entries are part of the template; they are there before the exchange.
    if (CWnd* styles = GetDlgItem(IDC_NUMBER_STYLE)) {
        for (const char* style : {"Decimal", "Exponential", "Engineering", "Base10"})
            styles->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(style));
    }
    return CDialog::OnInitDialog();
}

void CUID_LabelPropertiesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_APPEND_COORDINATES, m_bAppendCoordinates);
    DDX_Text(pDX, IDC_TEXT, m_strText);
    trivista::ExchangeCoordinates(pDX, {IDC_X, IDC_Y, IDC_Z}, m_dX, m_dY, m_dZ);
    // The style index counts the list from 0: Decimal, Exponential, Engineering, Base10.
    DDX_CBIndex(pDX, IDC_NUMBER_STYLE, m_nNumberStyle);
}

BOOL CUID_LabelPropertiesDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Only a click on the Font button is handled here; every other command goes to the base.
    if (LOWORD(wParam) == IDC_FONT && HIWORD(wParam) == BN_CLICKED) {
        OnFont();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CUID_LabelPropertiesDlg::OnFont()
{
    // The font dialog opens on the current m_Font. Because of CF_EFFECTS it also offers the text
    // colour, starting from m_crTextColor.
    CFontDialog dialog(&m_Font, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT, nullptr, this);
    dialog.m_cf.rgbColors = m_crTextColor;
    // Cancelling the font dialog leaves the font, the colour and m_bFontChanged untouched.
    if (dialog.DoModal() != IDOK)
        return;
    // The font and colour are stored at once, so they stay changed even if the label dialog itself
    // is then cancelled. m_bFontChanged is set here and is never cleared by this dialog.
    dialog.GetCurrentFont(&m_Font);
    m_crTextColor = dialog.GetColor();
    m_bFontChanged = TRUE;
}

} // namespace trivista

/*
 * Runs the region's property dialog. Template lays out the colour, the style, both corners and the
 * spacing. DoDataExchange binds the style list and moves the corners and the spacing. OnInitDialog
 * fills the list and adds the swatch, and OnOK takes the colour and the style back.
 */
#include "trivista/CUID_RegionPropertiesDlg.h"

#include "trivista/SceneObjectDialogs_p.h"
#include "platform/qt/Button.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Static.h"

namespace trivista {

CUID_RegionPropertiesDlg::CUID_RegionPropertiesDlg(CWnd* parent) : CDialog(IDD_REGION_PROPERTIES, parent) {}

INT_PTR CUID_RegionPropertiesDlg::DoModal()
{
    return trivista::RunSceneObjectDialog(*this);
}

vell::DialogTemplate CUID_RegionPropertiesDlg::Template()
{
    constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
    vell::DialogTemplate dialogTemplate{"Region property", 236, 124, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
            "MS Sans Serif", 8, {
        {"STATIC", "Color:", IDC_STATIC, SS_LEFT, 7, 10, 22, 8},
        {"STATIC", "Style:", IDC_STATIC, SS_LEFT, 62, 10, 22, 8},
        {"COMBOBOX", "", IDC_STYLE, CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 86, 8, 60, 60},
        {"BUTTON", " Top left corner ", IDC_STATIC, BS_GROUPBOX, 7, 30, 80, 68},
        {"BUTTON", " Bottom right corner ", IDC_STATIC, BS_GROUPBOX, 93, 30, 80, 68},
        {"STATIC", "Spacing:", IDC_STATIC, SS_LEFT, 7, 106, 30, 8},
        {"EDIT", "", IDC_SPACING, ES_NUMBER | kEdit, 40, 104, 30, 14},
        {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 179, 7, 50, 14},
        {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 179, 24, 50, 14},
    }};
    trivista::InsertCoordinateRows(dialogTemplate.items, 5, 99, 111, 42, 56, {IDC_BOTTOM_X, IDC_BOTTOM_Y, IDC_BOTTOM_Z});
    trivista::InsertCoordinateRows(dialogTemplate.items, 4, 13, 25, 42, 56, {IDC_TOP_X, IDC_TOP_Y, IDC_TOP_Z});
    return dialogTemplate;
}

void CUID_RegionPropertiesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_STYLE, m_StyleList);
    trivista::ExchangeCoordinates(pDX, {IDC_TOP_X, IDC_TOP_Y, IDC_TOP_Z}, m_dTopX, m_dTopY, m_dTopZ);
    trivista::ExchangeCoordinates(pDX, {IDC_BOTTOM_X, IDC_BOTTOM_Y, IDC_BOTTOM_Z}, m_dBottomX, m_dBottomY, m_dBottomZ);
    DDX_Text(pDX, IDC_SPACING, m_nSpacing);
    // Spacing outside 0 to 10, for example 12, fails validation and is not accepted.
    DDV_MinMaxShort(pDX, m_nSpacing, 0, 10);
}

BOOL CUID_RegionPropertiesDlg::OnInitDialog()
{
    // The base call runs the exchange that binds m_StyleList to its control, so the list can only
    // be filled after it.
    CDialog::OnInitDialog();
    for (const char* style : {"Dots", "Lines", "Invert", "Logo"})
        m_StyleList.AddString(style);
    // The swatch takes its place in the template's colour row, after its label.
    trivista::CreateDialogSwatch(m_Swatch, CRect(48, 8, 88, 38), this, IDC_SWATCH, m_crColour);
    // Selects the stored style once the four entries exist; the default 1 picks "Lines".
    m_StyleList.SetCurSel(m_nStyle);
    return TRUE;
}

void CUID_RegionPropertiesDlg::OnOK()
{
    // The colour is read through NonBlack while the swatch still exists.
    m_crColour = trivista::NonBlack(m_Swatch.GetColor());
    // The style list is an editable drop-down, so this gives -1 when no entry is selected.
    m_nStyle = m_StyleList.GetCurSel();
    CDialog::OnOK();
}

} // namespace trivista

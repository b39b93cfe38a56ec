/*
 * Runs the marker's property dialog. Template lays out the caption, the coordinate rows and the
 * line switch, and DoDataExchange moves these between the members and the controls. OnInitDialog
 * adds the colour swatch after the first exchange, and OnOK stores the swatch colour into
 * m_crColour.
 */
#include "trivista/CUID_MarkerPropertiesDlg.h"

#include "trivista/SceneObjectDialogs_p.h"
#include "platform/qt/Button.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Static.h"

namespace trivista {

CUID_MarkerPropertiesDlg::CUID_MarkerPropertiesDlg(CWnd* parent) : CDialog(IDD_MARKER_PROPERTIES, parent) {}

INT_PTR CUID_MarkerPropertiesDlg::DoModal()
{
    return trivista::RunSceneObjectDialog(*this);
}

vell::DialogTemplate CUID_MarkerPropertiesDlg::Template()
{
    vell::DialogTemplate dialogTemplate{"Marker Properties", 186, 100, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
            "MS Sans Serif", 8, {
        {"STATIC", "Marker &Label:", IDC_STATIC, SS_LEFT, 7, 9, 48, 8},
        {"EDIT", "", IDC_LABEL, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 58, 7, 64, 14},
        {"BUTTON", "Draw &Lines", IDC_DRAW_LINES, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 82, 60, 10},
        {"STATIC", "Color:", IDC_STATIC, SS_LEFT, 80, 59, 22, 8},
        {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 129, 7, 50, 14},
        {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 129, 24, 50, 14},
    }};
    trivista::InsertCoordinateRows(dialogTemplate.items, 2, 7, 20, 27, 55, {IDC_X, IDC_Y, IDC_Z});
    return dialogTemplate;
}

void CUID_MarkerPropertiesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_LABEL, m_strLabel);
    trivista::ExchangeCoordinates(pDX, {IDC_X, IDC_Y, IDC_Z}, m_dX, m_dY, m_dZ);
    DDX_Check(pDX, IDC_DRAW_LINES, m_bDrawLines);
}

BOOL CUID_MarkerPropertiesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The swatch starts with the colour the caller put in m_crColour.
    trivista::CreateDialogSwatch(m_Swatch, CRect(180, 85, 220, 115), this, IDC_SWATCH, m_crColour);
    return TRUE;
}

void CUID_MarkerPropertiesDlg::OnOK()
{
    // The colour is read while the swatch still exists, before the base OnOK ends the dialog, and
    // it is passed through NonBlack first. On Cancel, m_crColour keeps its old value.
    m_crColour = trivista::NonBlack(m_Swatch.GetColor());
    CDialog::OnOK();
}

} // namespace trivista

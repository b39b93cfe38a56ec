/*
 * Builds and runs the difference tracer's property dialog. Template describes its controls, and
 * DoModal shows it or hands it to s_script. DoDataExchange moves the fixed point and the line
 * switch between the members and the controls. OnInitDialog adds the colour swatch, and
 * DestroyWindow reads the swatch back before the window goes. The caller sets the members before
 * DoModal and reads them afterwards.
 */
#include "trivista/CUID_DiffTracerDlg.h"

#include "trivista/SceneObjectDialogs_p.h"
#include "platform/qt/Button.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Static.h"

namespace trivista {

CUID_DiffTracerDlg::CUID_DiffTracerDlg(CWnd* parent) : CDialog(IDD_DIFF_TRACER, parent) {}

INT_PTR CUID_DiffTracerDlg::DoModal()
{
    // When a script is installed it answers in place of the user, and no window is created here.
    if (s_script)
        return s_script(*this);
    return trivista::RunSceneObjectDialog(*this);
}

vell::DialogTemplate CUID_DiffTracerDlg::Template()
{
    vell::DialogTemplate dialogTemplate{"Difference Tracer", 186, 84, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
            "MS Sans Serif", 8, {
        {"BUTTON", " Fixed Position: ", IDC_STATIC, BS_GROUPBOX, 7, 7, 100, 68},
        {"BUTTON", "Draw &Line", IDC_DRAW_LINE, BS_AUTOCHECKBOX | WS_TABSTOP, 114, 68, 60, 10},
        {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 129, 7, 50, 14},
        {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 129, 24, 50, 14},
    }};
    trivista::InsertCoordinateRows(dialogTemplate.items, 1, 13, 25, 19, 75, {IDC_X, IDC_Y, IDC_Z});
    return dialogTemplate;
}

void CUID_DiffTracerDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_DRAW_LINE, m_bDrawLine);
    trivista::ExchangeCoordinates(pDX, {IDC_X, IDC_Y, IDC_Z}, m_dX, m_dY, m_dZ);
}

BOOL CUID_DiffTracerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The swatch is created after the base call has run the first exchange, and it starts with the
    // colour the caller put in m_crColour.
    trivista::CreateDialogSwatch(m_Swatch, CRect(200, 75, 240, 105), this, IDC_SWATCH, m_crColour);
    return TRUE;
}

BOOL CUID_DiffTracerDlg::DestroyWindow()
{
    // When the swatch was never created, this step is skipped and m_crColour keeps the value the
    // caller set.
    if (m_Swatch.GetSafeHwnd() != nullptr)
        m_crColour = m_Swatch.GetColor();
    return CDialog::DestroyWindow();
}

} // namespace trivista

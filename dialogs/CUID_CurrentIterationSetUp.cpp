#include "dialogs/CUID_CurrentIterationSetUp.h"

#include "platform/qt/Button.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Static.h"

namespace {

using Dlg = CUID_CurrentIterationSetUp;

const vell::DialogResource kTemplate(vell::ApplicationResources(), Dlg::IDD, {
    "Current Parameter Sweep Iteration", 174, 33, DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
    "MS Sans Serif", 8, {
        {"STATIC", "Current Iteration:", IDC_STATIC, SS_LEFT, 7, 5, 58, 8},
        {"EDIT", "", Dlg::IDC_CURRENT_ITERATION, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 66, 3, 40, 12},
        {"msctls_updown32", "", Dlg::IDC_CURRENT_ITERATION_SPIN,
         UDS_SETBUDDYINT | UDS_ARROWKEYS, 106, 3, 10, 12},
        {"STATIC", "Total Iterations:", IDC_STATIC, SS_LEFT, 7, 20, 58, 8},
        {"EDIT", "", Dlg::IDC_TOTAL_ITERATIONS, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER, 66, 18, 40, 12},
        {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 120, 3, 47, 13},
        {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 120, 18, 47, 13},
    }});

} // namespace

CUID_CurrentIterationSetUp::CUID_CurrentIterationSetUp(CWnd* pParent) : CDialog(IDD, pParent) {}

void CUID_CurrentIterationSetUp::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CURRENT_ITERATION_SPIN, m_Spin);
    DDX_Text(pDX, IDC_CURRENT_ITERATION, m_nCurrentIteration);
    DDX_Text(pDX, IDC_TOTAL_ITERATIONS, m_nTotalIterations);
}

BOOL CUID_CurrentIterationSetUp::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The spin is bound to its field here rather than by its template style: the field is not the
    // window made before it once the member has taken the template's spin over.
    m_Spin.SetBuddy(GetDlgItem(IDC_CURRENT_ITERATION));
    m_Spin.SetRange32(1, m_nTotalIterations);
    UpdateData(FALSE);
    return TRUE;
}

BOOL vell::RunCurrentIterationDialog(int current, int count, int& chosen)
{
    CUID_CurrentIterationSetUp dialog;
    dialog.m_nCurrentIteration = current;
    dialog.m_nTotalIterations = count;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    chosen = dialog.m_nCurrentIteration;
    return TRUE;
}

/*
 * Lays out the total-iterations dialog and checks its total; the shared sweep set-up base does the
 * rest of the data exchange and the running. A read-only edit shows the current iteration, and the
 * edit with its spin takes the new total.
 */
#include "dialogs/CUID_TotalIterationsSetUp.h"

#include "dialogs/ModalDialogResource.h"
#include "platform/qt/Button.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Static.h"

namespace {

using Dlg = CUID_TotalIterationsSetUp;

// The shown current iteration is no tab stop, so that the total takes the focus when the dialog opens.
const vell::ModalDialogResource<Dlg> kTemplate("Total Parameter Sweep Iterations", 174, 33, {
    {"STATIC", "Current Iteration:", IDC_STATIC, SS_LEFT, 7, 5, 58, 8},
    {"EDIT", "", Dlg::IDC_CURRENT_ITERATION, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER, 66, 3, 40, 12},
    {"STATIC", "Total Iterations:", IDC_STATIC, SS_LEFT, 7, 20, 58, 8},
    {"EDIT", "", Dlg::IDC_TOTAL_ITERATIONS, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 66, 18, 40, 12},
    {"msctls_updown32", "", Dlg::IDC_TOTAL_ITERATIONS_SPIN,
     UDS_SETBUDDYINT | UDS_ARROWKEYS, 106, 18, 10, 12},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 120, 3, 47, 13},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 120, 18, 47, 13},
});

} // namespace

CUID_TotalIterationsSetUp::CUID_TotalIterationsSetUp(CWnd* pParent)
    : SweepIterationSetUp(IDD, pParent, IDC_TOTAL_ITERATIONS_SPIN, IDC_TOTAL_ITERATIONS, 0, 0)
{
}

void CUID_TotalIterationsSetUp::DoDataExchange(CDataExchange* pDX)
{
    // The base exchange runs first, so the member holds the edited value before the range check
    // reads it.
    SweepIterationSetUp::DoDataExchange(pDX);
    DDV_MinMaxInt(pDX, m_nTotalIterations, kMinTotal, kMaxTotal);
}

BOOL vell::RunTotalIterationsDialog(int current, int count, int& total)
{
    // The member pointer tells the shared runner which field of the dialog carries the result back
    // into `total`.
    return RunSweepIterationSetUp<CUID_TotalIterationsSetUp>(current, count, total,
                                                             &SweepIterationSetUp::m_nTotalIterations);
}

/*
 * Builds the dialog that picks the current sweep iteration: a template with an editable
 * current-iteration box, its spin control and a read-only total, and a runner that hands the work
 * to the shared sweep-iteration helper.
 */
#include "dialogs/CUID_CurrentIterationSetUp.h"

#include "dialogs/ModalDialogResource.h"
#include "platform/qt/Button.h"
#include "platform/qt/DialogTemplate.h"
#include "platform/qt/Edit.h"
#include "platform/qt/Static.h"

namespace {

using Dlg = CUID_CurrentIterationSetUp;

// The spin writes its value into its buddy edit as an integer (UDS_SETBUDDYINT), and the total box
// is read-only, so the current iteration is the only value the user can change.
const vell::ModalDialogResource<Dlg> kTemplate("Current Parameter Sweep Iteration", 174, 33, {
    {"STATIC", "Current Iteration:", IDC_STATIC, SS_LEFT, 7, 5, 58, 8},
    {"EDIT", "", Dlg::IDC_CURRENT_ITERATION, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 66, 3, 40, 12},
    {"msctls_updown32", "", Dlg::IDC_CURRENT_ITERATION_SPIN,
     UDS_SETBUDDYINT | UDS_ARROWKEYS, 106, 3, 10, 12},
    {"STATIC", "Total Iterations:", IDC_STATIC, SS_LEFT, 7, 20, 58, 8},
    {"EDIT", "", Dlg::IDC_TOTAL_ITERATIONS, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER, 66, 18, 40, 12},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 120, 3, 47, 13},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 120, 18, 47, 13},
});

} // namespace

CUID_CurrentIterationSetUp::CUID_CurrentIterationSetUp(CWnd* pParent)
    : SweepIterationSetUp(IDD, pParent, IDC_CURRENT_ITERATION_SPIN, IDC_CURRENT_ITERATION, 1, 1)
{
}

BOOL vell::RunCurrentIterationDialog(int current, int count, int& chosen)
{
    // The member pointer names m_nCurrentIteration as the field whose value the shared runner
    // hands back in `chosen` after OK.
    return RunSweepIterationSetUp<CUID_CurrentIterationSetUp>(current, count, chosen,
                                                              &SweepIterationSetUp::m_nCurrentIteration);
}

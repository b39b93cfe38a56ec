// What the current-iteration and total-iterations dialogs share: both show the current iteration
// and the number of iterations of a design version, counted from 1, with a spin beside the one the
// user sets. The caller fills both numbers and reads them back after OK.
#pragma once

#include "platform/qt/Dialog.h"
#include "platform/qt/SpinButtonCtrl.h"

class SweepIterationSetUp : public CDialog {
public:
    static constexpr UINT IDC_CURRENT_ITERATION = 1122;
    static constexpr UINT IDC_TOTAL_ITERATIONS = 1123;

    // Binds the spin to its field and gives it the range before the fields show.
    BOOL OnInitDialog() override;

    CSpinButtonCtrl m_Spin;
    int m_nCurrentIteration;
    int m_nTotalIterations;

protected:
    SweepIterationSetUp(UINT nIDTemplate, CWnd* pParent, UINT spinID, UINT spunFieldID, int current, int total);
    // The spin, then the current iteration, then the total.
    void DoDataExchange(CDataExchange* pDX) override;
    virtual int SpinUpper() const = 0;

private:
    UINT m_nSpinID;
    UINT m_nSpunFieldID;
};

namespace vell {
// Runs the dialog on the current iteration and the count (both from 1); TRUE on OK with the number
// the user set in `chosen`.
template <class Dialog>
BOOL RunSweepIterationSetUp(int current, int count, int& chosen, int SweepIterationSetUp::*set)
{
    Dialog dialog;
    dialog.m_nCurrentIteration = current;
    dialog.m_nTotalIterations = count;
    if (dialog.DoModal() != IDOK)
        return FALSE;
    chosen = dialog.*set;
    return TRUE;
}
} // namespace vell

// Chooses the current parameter-sweep iteration of a design version. The caller fills both numbers
// counted from 1 and reads the current iteration back after OK; the dialog takes any integer, so
// the caller decides what lies inside the sweep.
#pragma once

#include "platform/qt/Dialog.h"
#include "platform/qt/SpinButtonCtrl.h"

class CUID_CurrentIterationSetUp : public CDialog {
public:
    static constexpr UINT IDD = 213;
    static constexpr UINT IDC_CURRENT_ITERATION = 1122;
    static constexpr UINT IDC_TOTAL_ITERATIONS = 1123;
    static constexpr UINT IDC_CURRENT_ITERATION_SPIN = 1125;

    explicit CUID_CurrentIterationSetUp(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    CSpinButtonCtrl m_Spin;
    int m_nCurrentIteration = 1;
    int m_nTotalIterations = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

namespace vell {
// Runs the dialog on the current iteration and the count (both from 1); TRUE on OK with the
// iteration typed in `chosen`.
BOOL RunCurrentIterationDialog(int current, int count, int& chosen);
} // namespace vell

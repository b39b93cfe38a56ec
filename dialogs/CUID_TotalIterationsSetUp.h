// Sets the number of parameter-sweep iterations of a design version, from 1 to 100. The caller fills
// both numbers counted from 1 and reads the total back after OK.
#pragma once

#include "platform/qt/Dialog.h"
#include "platform/qt/SpinButtonCtrl.h"

class CUID_TotalIterationsSetUp : public CDialog {
public:
    static constexpr UINT IDD = 214;
    static constexpr UINT IDC_CURRENT_ITERATION = 1122;
    static constexpr UINT IDC_TOTAL_ITERATIONS = 1123;
    static constexpr UINT IDC_TOTAL_ITERATIONS_SPIN = 1124;
    static constexpr int kMinTotal = 1;
    static constexpr int kMaxTotal = 100;

    explicit CUID_TotalIterationsSetUp(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;

    CSpinButtonCtrl m_Spin;
    int m_nCurrentIteration = 0;
    int m_nTotalIterations = 0;

protected:
    // OK keeps the dialog open, with the range message, for a total outside 1 to 100.
    void DoDataExchange(CDataExchange* pDX) override;
};

namespace vell {
// Runs the dialog on the current iteration and the count (both from 1); TRUE on OK with the new
// count in `total`.
BOOL RunTotalIterationsDialog(int current, int count, int& total);
} // namespace vell

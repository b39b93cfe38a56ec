// Sets the number of parameter-sweep iterations of a design version, from 1 to 100.
#pragma once

#include "dialogs/SweepIterationSetUp.h"

class CUID_TotalIterationsSetUp : public SweepIterationSetUp {
public:
    static constexpr UINT IDD = 214;
    static constexpr UINT IDC_TOTAL_ITERATIONS_SPIN = 1124;
    static constexpr int kMinTotal = 1;
    static constexpr int kMaxTotal = 100;

    explicit CUID_TotalIterationsSetUp(CWnd* pParent = nullptr);

protected:
    // OK keeps the dialog open, with the range message, for a total outside 1 to 100.
    void DoDataExchange(CDataExchange* pDX) override;
    int SpinUpper() const override { return kMaxTotal; }
};

namespace vell {
// TRUE on OK with the new count in `total`.
BOOL RunTotalIterationsDialog(int current, int count, int& total);
} // namespace vell

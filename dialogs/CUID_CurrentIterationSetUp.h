// Chooses the current parameter-sweep iteration of a design version. The dialog takes any integer,
// so the caller decides what lies inside the sweep.
#pragma once

#include "dialogs/SweepIterationSetUp.h"

class CUID_CurrentIterationSetUp : public SweepIterationSetUp {
public:
    static constexpr UINT IDD = 213;
    static constexpr UINT IDC_CURRENT_ITERATION_SPIN = 1125;

    explicit CUID_CurrentIterationSetUp(CWnd* pParent = nullptr);

protected:
    // The spin runs from 1 to the total.
    int SpinUpper() const override { return m_nTotalIterations; }
};

namespace vell {
// TRUE on OK with the iteration typed in `chosen`.
BOOL RunCurrentIterationDialog(int current, int count, int& chosen);
} // namespace vell

// Asks for a start value and an increment that the parameter group grid spreads over the selected
// rows. Both texts are handed over as typed; the grid converts them.
#pragma once

#include "platform/base/CString.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/Help.h"

class CUID_ParSpread : public CDialog {
public:
    static constexpr UINT IDD = 317;
    static constexpr UINT IDC_INCREMENT = 1260;
    static constexpr UINT IDC_START_VALUE = 1262;
    // The Help button of the three parameter group dialogs.

    explicit CUID_ParSpread(CWnd* pParent = nullptr);

    CString m_strIncrement = "0.1";
    CString m_strStartValue = "100.0";

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

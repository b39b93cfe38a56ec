// Asks for one value that the parameter group grid gives every selected row. The text is handed over
// as typed; the grid converts it.
#pragma once

#include "platform/base/CString.h"
#include "platform/qt/Dialog.h"

class CUID_ParAssignMultiple : public CDialog {
public:
    static constexpr UINT IDD = 316;
    static constexpr UINT IDC_VALUE = 1258;

    explicit CUID_ParAssignMultiple(CWnd* pParent = nullptr);

    CString m_strValue = "100.00";

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// Asks for the name of a new custom folder of the component library bar.
#pragma once

#include "platform/base/CString.h"
#include "platform/qt/Dialog.h"

class CUID_NewFolder : public CDialog {
public:
    static constexpr UINT IDD = 262;
    static constexpr UINT IDC_FOLDER_NAME = 1175;

    explicit CUID_NewFolder(CWnd* pParent = nullptr);
    ~CUID_NewFolder() override;

    // The name typed; empty at first.
    CString m_strFolderName;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

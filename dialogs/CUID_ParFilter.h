// Chooses the component types whose parameters the parameter group grid shows: every type that owns
// a grouped parameter is listed once, the types shown now start ticked, and OK gives the identifiers
// of every parameter of a ticked type.
#pragma once

#include "platform/base/CList.h"
#include "platform/base/CString.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/ListBox.h"

class CDS_SystemManager;

class CUID_ParFilter : public CDialog {
public:
    static constexpr UINT IDD = 318;
    static constexpr UINT IDC_TYPE_LIST = 1262;

    explicit CUID_ParFilter(CWnd* pParent = nullptr);

    // The project of the listed parameters, handed by the grid that opens the dialog; without one
    // the dialog serves the active project.
    void SetSystemManager(CDS_SystemManager* systemManager) { m_pSystemManager = systemManager; }
    // Neither list is owned; both must outlive the dialog.
    void SetParameterList(const CList<DWORD, DWORD>* pList) { m_pParameterList = pList; }
    void SetShownList(const CList<DWORD, DWORD>* pList) { m_pShownList = pList; }
    // The identifiers of every parameter of a ticked type, grouped by type in the list's order.
    const CList<DWORD, DWORD>* GetResult() const { return &m_result; }

    BOOL OnInitDialog() override;
    void OnOK() override;

    CListBox m_ctlTypes;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CDS_SystemManager* m_pSystemManager = nullptr;
    const CList<DWORD, DWORD>* m_pParameterList = nullptr;
    const CList<DWORD, DWORD>* m_pShownList = nullptr;
    CList<DWORD, DWORD> m_result{10};
};

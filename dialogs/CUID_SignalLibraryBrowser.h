// The "Signal library browser": the signal libraries the signal library manager loaded and, below
// each, the signal types it offers with their icons. Nothing in it can be changed.
#pragma once

#include "framework/ISignalProperties.h"
#include "model/CDS_LibraryMgrT.h"
#include "platform/gdi/CImageList.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/TreeCtrl.h"

class CDS_SignalLibraryMgr;

class CUID_SignalLibraryBrowser : public CDialog {
public:
    static constexpr UINT IDD = 235;
    static constexpr UINT IDC_LIBRARY_TREE = 1172;
    // The libraries' image; the signal types' icons follow it, from 1 on in insertion order.
    static constexpr int kLibraryImage = 0;

    explicit CUID_SignalLibraryBrowser(CWnd* pParent = nullptr);

    // Not owned; set before DoModal.
    void SetLibraryManager(CDS_SignalLibraryMgr* manager) { m_pLibraryManager = manager; }

    // The signal library manager's browser runner: the browser on that manager, modally.
    static void RunFor(CDS_LibraryMgrT<ISignalProperties>& manager);

    BOOL OnInitDialog() override;

    CTreeCtrl m_ctlTree;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void FillTree();

    CImageList m_ImageList;
    CDS_SignalLibraryMgr* m_pLibraryManager = nullptr;
};

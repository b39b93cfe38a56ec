// The "Signal library browser": the signal libraries the signal library manager loaded and, below
// each, the signal types it offers with their icons. Nothing in it can be changed.
#pragma once

#include "dialogs/CLibraryBrowserT.h"
#include "framework/ISignalProperties.h"

class CDS_SignalLibraryMgr;

class CUID_SignalLibraryBrowser
    : public CLibraryBrowserT<CUID_SignalLibraryBrowser, CDS_SignalLibraryMgr, ISignalProperties> {
public:
    static constexpr UINT IDD = 235;
    static constexpr UINT IDC_LIBRARY_TREE = 1172;
    // The libraries' image; the signal types' icons follow it, from 1 on in insertion order.
    static constexpr int kLibraryImage = 0;

    explicit CUID_SignalLibraryBrowser(CWnd* pParent = nullptr);

    // Not owned; set before DoModal.
    void SetLibraryManager(CDS_SignalLibraryMgr* manager) { m_pManager = manager; }

    BOOL OnInitDialog() override;

private:
    void FillTree();
};

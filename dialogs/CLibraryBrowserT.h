// What the component and signal library browsers share: a read-only tree of a library manager's
// libraries on a modal dialog, the manager handed in before the dialog runs and never owned, and the
// runner a manager opens its browser with. Browser names its template (IDD) and its tree (IDC_LIBRARY_TREE).
#pragma once

#include "model/CDS_LibraryMgrT.h"
#include "platform/gdi/CImageList.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/Dialog.h"
#include "platform/qt/TreeCtrl.h"

template <class Browser, class Manager, class Properties>
class CLibraryBrowserT : public CDialog {
public:
    // The manager's browser runner: the browser on that manager, modally.
    static void RunFor(CDS_LibraryMgrT<Properties>& manager)
    {
        Browser browser;
        static_cast<CLibraryBrowserT&>(browser).m_pManager = dynamic_cast<Manager*>(&manager);
        browser.DoModal();
    }

    CTreeCtrl m_ctlTree;

protected:
    explicit CLibraryBrowserT(CWnd* pParent) : CDialog(Browser::IDD, pParent) {}

    void DoDataExchange(CDataExchange* pDX) override
    {
        CDialog::DoDataExchange(pDX);
        DDX_Control(pDX, Browser::IDC_LIBRARY_TREE, m_ctlTree);
    }

    CImageList m_ImageList;
    Manager* m_pManager = nullptr;
};

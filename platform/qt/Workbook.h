// The workbook: an MDI frame that, in workbook mode, shows each child frame as a tab along the bottom
// of the MDI area (the tabs follow the children as they are made, activated, retitled and closed);
// with workbook mode off it is a plain MDI frame with overlapping child windows.
#pragma once

#include "platform/qt/MDIChildWnd.h"
#include "platform/qt/MDIFrameWnd.h"

class SECMenuBar;
class SECToolBarManager;

// Holds the tool-bar manager and the menu bar, heap objects its owner makes and deletes.
class SECMDIFrameWnd : public CMDIFrameWnd {
    DECLARE_DYNCREATE(SECMDIFrameWnd)
public:
    SECToolBarManager* m_pControlBarManager = nullptr;
    SECMenuBar* m_pMenuBar = nullptr;
};

class SECMDIChildWnd : public CMDIChildWnd {
    DECLARE_DYNCREATE(SECMDIChildWnd)
};

class SECWorkbook : public SECMDIFrameWnd {
    DECLARE_DYNCREATE(SECWorkbook)
public:
    void SetWorkbookMode(BOOL bWorkbookMode = TRUE);
    BOOL GetWorkbookMode() const { return m_bWorkbookMode; }

    // The tab titles in order (empty outside workbook mode), and the selected tab (-1 without).
    std::vector<CString> WorkbookTabs() const;
    int ActiveWorkbookTab() const;

    BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu) override;

private:
    void ApplyMode();

    BOOL m_bWorkbookMode = FALSE;
};

class SECWorksheet : public SECMDIChildWnd {
    DECLARE_DYNCREATE(SECWorksheet)
};

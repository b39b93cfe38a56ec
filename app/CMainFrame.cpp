#include "app/CMainFrame.h"

#include "app/CChildFrame.h"
#include "app/CPropertiesSheet.h"
#include "app/CUI_WorkspaceMgr.h"
#include "app/CVellichAppObject.h"
#include "app/CVellich_DesignApp.h"
#include "app/resource.h"
#include "model/CDS_Properties.h"
#include "platform/qt/CmdUI.h"
#include "platform/qt/Document.h"
#include "platform/qt/SECToolBarManager.h"
#include "platform/qt/WinApp.h"

namespace {

const UINT kStandardButtons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_APP_ABOUT};

} // namespace

IMPLEMENT_DYNCREATE(CMainFrame, SECWorkbook)

BEGIN_MESSAGE_MAP(CMainFrame, SECWorkbook)
    ON_COMMAND(ID_VIEW_STANDARD_BAR, OnViewStandardBar)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STANDARD_BAR, OnUpdateViewStandardBar)
    ON_COMMAND(ID_OPTIONS, OnOptions)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
{
    m_pControlBarManager = new SECToolBarManager(this);
}

CMainFrame::~CMainFrame()
{
    delete m_pControlBarManager;
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (SECWorkbook::OnCreate(lpCreateStruct) == -1)
        return -1;
    const UINT indicators[] = {ID_SEPARATOR};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 1))
        return -1;

    SECToolBarManager& manager = *m_pControlBarManager;
    manager.LoadToolBarResource(MAKEINTRESOURCE(IDR_STANDARD_BAR_IMAGES));
    manager.DefineDefaultToolBar(IDW_STANDARD_BAR, "Standard", static_cast<UINT>(std::size(kStandardButtons)),
                                 kStandardButtons, CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_TOP);
    manager.EnableCoolLook(TRUE, 0x300);
    EnableDocking(CBRS_ALIGN_ANY);
    manager.SetMenuInfo(2, IDR_MAINFRAME, IDR_VELLICTYPE);
    SetWorkbookMode(CDS_Properties::GetWorkbookMode());
    manager.SetDefaultDockState();

    m_pWorkspaceMgr.reset(SECWorkspaceManagerEx::CreateWorkspaceManager(this, RUNTIME_CLASS(CUI_WorkspaceMgr)));
    if (m_pWorkspaceMgr && CDS_Properties::GetLoadWorkspaceOnEnter())
        m_pWorkspaceMgr->OpenMostRecentWorkspace();
    return 0;
}

void CMainFrame::OnClose()
{
    if (!AfxOleCanExitApp()) {
        // Projects hold the lock too: close them first (asking to save), then see whether an
        // automation client still keeps the program.
        if (CWinApp* app = AfxGetApp()) {
            if (!app->SaveAllModified())
                return;
            app->CloseAllDocuments(FALSE);
        }
        if (!AfxOleCanExitApp()) {
            ShowWindow(SW_HIDE);
            return;
        }
    }
    if (CDS_Properties::GetSaveWorkspaceOnExit())
        SaveDefaultWorkspace();
    SECWorkbook::OnClose();
}

void CMainFrame::SaveDefaultWorkspace()
{
    if (m_pWorkspaceMgr)
        m_pWorkspaceMgr->SaveWorkspace(CUI_WorkspaceMgr::DefaultWorkspace);
}

void CMainFrame::OnOptions()
{
    if (CDS_Properties::EditSettings([](CDS_PropertiesSheetValues& values) { return RunPropertiesSheet(values); })
        != IDOK)
        return;
    if (CWinApp* app = AfxGetApp())
        CDS_Properties::Save(app->Profile());
    SetWorkbookMode(CDS_Properties::GetWorkbookMode());
    // The views draw the sheet, grid and trackers from the settings.
    if (CVellich_DesignApp* app = GetDesignApp())
        app->UpdateAllDocuments();
}

void CMainFrame::SetStatusText(const CString& text)
{
    m_wndStatusBar.SetPaneText(0, text, TRUE);
    m_wndStatusBar.UpdateWindow();
}

IChildFrameSink* CMainFrame::GetActiveChildFrame()
{
    return dynamic_cast<CChildFrame*>(MDIGetActive());
}

void CMainFrame::OnViewStandardBar()
{
    if (CControlBar* bar = GetControlBar(IDW_STANDARD_BAR))
        ShowControlBar(bar, !bar->IsVisible(), FALSE);
}

void CMainFrame::OnUpdateViewStandardBar(CCmdUI* pCmdUI)
{
    CControlBar* bar = GetControlBar(IDW_STANDARD_BAR);
    pCmdUI->Enable(bar != nullptr);
    pCmdUI->SetCheck(bar != nullptr && bar->IsVisible() ? 1 : 0);
}

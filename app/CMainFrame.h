// The main frame: the workbook MDI frame of the program with the menus 128 (no project open) and
// 130 (a project window active), the "Standard" tool bar and the one-pane status bar. The docking
// windows, the other tool bars and the workspace come with the frame's own issue; until then the
// system manager finds no such windows (null) here.
#pragma once

#include "model/UserInterfaceSinks.h"
#include "platform/qt/StatusBar.h"
#include "platform/qt/Workbook.h"

#include <memory>

class SECWorkspaceManagerEx;

class CMainFrame : public SECWorkbook, public IMainFrameSink {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    // The last window closing: projects close first; the program then stays, hidden, while an
    // automation client holds the application's lock.
    void OnClose() override;

    // Pane 0 of the status bar, repainted at once.
    void SetStatusText(const CString& text);
    SECStatusBar& GetStatusBar() { return m_wndStatusBar; }

    // The workspace "DefaultWorkspace": the window's placement, bars and title. Also the options
    // sheet's "Save Now".
    void SaveDefaultWorkspace();
    SECWorkspaceManagerEx* GetWorkspaceManager() const { return m_pWorkspaceMgr.get(); }

    // IMainFrameSink
    HWND GetSafeHwnd() override { return CWnd::GetSafeHwnd(); }
    IChildFrameSink* GetActiveChildFrame() override;
    IProjectBrowserSink* GetProjectBrowser() override { return nullptr; }
    IOutputWindowSink* GetOutputBar() override { return nullptr; }
    IParameterGroupBarSink* GetParameterGroupBar() override { return nullptr; }
    IProgressWindowSink* GetProgressDialog() override { return nullptr; }
    void FillDesignVersionCombo(ISystemManagerDocument*) override {}
    void ClearDesignVersionCombo() override {}
    void FillSweepIterationCombo(int, int) override {}
    void ClearSweepIterationCombo() override {}
    void NotifyDockerViews() override {}
    void RemoveDockerView(IUnknown*) override {}

protected:
    void OnViewStandardBar();
    void OnUpdateViewStandardBar(CCmdUI* pCmdUI);
    // The options sheet; accepted settings are saved and workbook mode follows them.
    void OnOptions();

    DECLARE_MESSAGE_MAP()

private:
    SECStatusBar m_wndStatusBar;
    std::unique_ptr<SECWorkspaceManagerEx> m_pWorkspaceMgr;
};

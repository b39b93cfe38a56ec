// The main frame: the workbook MDI frame of the program with the menus 128 (no project open) and
// 130 (a project window active), five tool bars made by the tool-bar manager, the one-pane status
// bar, the five docking windows, the hidden progress window and the docking windows of components'
// own windows (docker views). The system manager reaches its windows through IMainFrameSink, the
// script engine reports parameter-script errors to it through IScriptFrame.
#pragma once

#include "app/Commands.h"
#include "app/CUID_ComponentList.h"
#include "app/CUID_Output.h"
#include "app/CUID_Overview.h"
#include "app/CUID_ProgressModelessDialog.h"
#include "browser/CUI_ProjectBrowser.h"
#include "dialogs/CUID_LibraryFolderSelection.h"
#include "dialogs/CUID_ParameterGroup.h"
#include "dialogs/IScriptErrorRecord.h"
#include "model/IScriptFrame.h"
#include "model/UserInterfaceSinks.h"
#include "platform/base/CString.h"
#include "platform/gdi/CFont.h"
#include "platform/qt/SECControlBar.h"
#include "platform/qt/SECDialogBar.h"
#include "platform/qt/SECToolBarManager.h"
#include "platform/qt/StatusBar.h"
#include "platform/qt/Workbook.h"

#include <memory>
#include <vector>

class CComboBox;
class SECWorkspaceManagerEx;
class CUID_DockerDlg;
class CVellich_DesignDoc;
class CVellich_DesignLayoutView;
struct IComponentWindow;

// A docking window that shows a component's own window; the frame's list owns the record, the
// record owns its bar.
struct DockerView {
    CUID_DockerDlg* m_pDockerDlg = nullptr;
    IComponentWindow* m_pComponentWnd = nullptr;
};

class CMainFrame : public SECWorkbook, public IMainFrameSink, public IScriptFrame, public IScriptErrorRecord {
    DECLARE_DYNCREATE(CMainFrame)
public:
    // Bar ids of the tool bars and docking windows; a docking window's is the command that shows it.
    static constexpr UINT IDW_STANDARD = 0xE800;
    static constexpr UINT IDW_LAYOUT_TOOLS = 0xE804;
    static constexpr UINT IDW_TOOLS = 0xE806;
    static constexpr UINT IDW_DOCKERS = 0xE807;
    static constexpr UINT IDW_DESIGN_VERSION = 0xE808;
    static constexpr UINT IDW_OVERVIEW = ID_VIEW_PROJECT_OVERVIEW;
    static constexpr UINT IDW_OUTPUT = ID_VIEW_OUTPUT_WINDOW;
    static constexpr UINT IDW_PARAMETER_GROUPS = 0xF007;
    static constexpr UINT IDW_COMPONENT_LIST = ID_VIEW_COMPONENT_LIBRARY;
    static constexpr UINT IDW_PROJECT_BROWSER = 101;
    // The combos on the "Design Version" bar.
    static constexpr UINT IDC_SWEEP_ITERATION_COMBO = 132;
    static constexpr UINT IDC_DESIGN_VERSION_COMBO = 133;

    CMainFrame();
    ~CMainFrame() override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    // Docker views go, the workspace and the component library's bars are saved, then the frame
    // closes; projects close first, and the program stays hidden while an automation client holds
    // the application's lock.
    void OnClose() override;

    // Pane 0 of the status bar, repainted at once.
    void SetStatusText(const CString& text);
    SECStatusBar& GetStatusBar() { return m_wndStatusBar; }

    CUI_ProjectBrowser* GetProjectBrowserBar() { return &m_wndProjectBrowser; }
    CUID_Output* GetOutputWindow() { return &m_wndOutput; }
    CUID_ParameterGroup* GetParameterGroupWindow() { return &m_wndParameterGroup; }
    CUID_ProgressModelessDialog* GetProgressWindow() { return &m_dlgProgress; }
    CUID_Overview* GetOverviewBar() { return &m_wndOverview; }
    CUID_ComponentList* GetComponentListBar() { return &m_wndComponentList; }
    CFont& GetComboFont() { return m_comboFont; }
    // The combos of the "Design Version" bar; null while that bar or its combo does not exist.
    CComboBox* GetSweepIterationCombo();
    CComboBox* GetDesignVersionCombo();

    // The library folders the folder panel offers: "Default/<folder>" for each installed
    // registration (its library's folder, closed by "/"), "Custom/<folder>" for each user one, in
    // catalogue order, then "Custom/"; a path already held is not added again. Filling builds the
    // panel's tree again.
    std::vector<CString> GetLibraryFolders() const;
    void FillLibraryFolders();
    CUID_LibraryFolderSelection* GetLibraryFolderPanel() { return &m_dlgLibraryFolder; }
    // The layout view of the active project window; null when none shows.
    CVellich_DesignLayoutView* ActiveLayoutView();

    // The last script error record.
    CString GetScriptErrorText() const override { return m_strScriptErrorText; }
    CString GetScriptComponentName() const { return m_strScriptComponentName; }
    CString GetScriptParameterName() const override { return m_strScriptParameterName; }
    DWORD GetScriptComponentID() const override { return m_dwScriptComponentID; }

    // Docker views.
    void AddDockerView(DockerView* pView);
    DockerView* FindDockerView(IUnknown* pComponentWnd);
    void ToggleDockerView(IUnknown* pComponentWnd);
    void RemoveAllDockerViews();
    void UpdateDockerViews();
    int GetDockerViewCount() const { return static_cast<int>(m_dockerViews.size()); }

    // Saves the workspace under "DefaultWorkspace".
    virtual void SaveDefaultWorkspace();
    SECWorkspaceManagerEx* GetWorkspaceManager() const { return m_pWorkspaceMgr.get(); }

    // IMainFrameSink
    HWND GetSafeHwnd() override { return CWnd::GetSafeHwnd(); }
    IChildFrameSink* GetActiveChildFrame() override;
    IProjectBrowserSink* GetProjectBrowser() override { return &m_wndProjectBrowser; }
    IOutputWindowSink* GetOutputBar() override { return &m_wndOutput; }
    IParameterGroupBarSink* GetParameterGroupBar() override { return &m_wndParameterGroup; }
    IProgressWindowSink* GetProgressDialog() override { return &m_dlgProgress; }
    void FillDesignVersionCombo(ISystemManagerDocument* document) override;
    void ClearDesignVersionCombo() override;
    void FillSweepIterationCombo(int iterationCount, int currentIteration) override;
    void ClearSweepIterationCombo() override;
    void SetCombosSystemManager(CDS_SystemManager* systemManager) override { m_pCombosSystemManager = systemManager; }
    BOOL CombosServe(CDS_SystemManager* systemManager) override
    {
        return m_pCombosSystemManager == nullptr || m_pCombosSystemManager == systemManager ? TRUE : FALSE;
    }
    void NotifyDockerViews() override;
    void RemoveDockerView(IUnknown* pComponentWnd) override;

    // IScriptFrame
    HWND GetScriptWindow() override { return CWnd::GetSafeHwnd(); }
    void SetScriptComponentID(DWORD id) override { m_dwScriptComponentID = id; }
    void SetScriptComponentName(const CString& name) override { m_strScriptComponentName = name; }
    void SetScriptParameterName(const CString& name) override { m_strScriptParameterName = name; }
    void SetScriptErrorText(const CString& text) override { m_strScriptErrorText = text; }
    // Writes the remembered error text as one line of the output window while a project is open.
    int OnScriptError(const vell::ScriptError& error) override;

    // Commands of the frame's own message map.
    void OnToggleToolBar(UINT nID);
    void OnUpdateToggleToolBar(CCmdUI* pCmdUI);
    void OnToggleDockingWindow(UINT nID);
    void OnUpdateToggleDockingWindow(CCmdUI* pCmdUI);
    void OnCustomize();
    // The groups the customize sheet's commands page gets: title and default buttons of each tool
    // bar, "Standard", "Tools", "Layout Tools", "Dockers", "Design Version".
    std::vector<std::pair<CString, std::vector<UINT>>> CustomizeGroups() const;
    void OnSelectSweepIteration();
    void OnSelectDesignVersion();
    void OnUpdateProjectCombo(CCmdUI* pCmdUI);
    // Help Topics and the other help commands: the page of the window the user works in.
    void OnHelpTopics();

protected:
    LRESULT OnToolBarWndNotify(WPARAM wParam, LPARAM lParam);
    LRESULT OnRelayoutBars(WPARAM wParam, LPARAM lParam);
    LRESULT OnRefreshPages(WPARAM wParam, LPARAM lParam);
    void OnOverviewButton(UINT) {}
    void OnUpdateOverviewButton(CCmdUI* pCmdUI);
    // The options sheet; accepted settings are saved and workbook mode follows them.
    void OnOptions();

    DECLARE_MESSAGE_MAP()

private:
    CControlBar* BarOfCommand(UINT nID);

    SECStatusBar m_wndStatusBar;
    CUI_ProjectBrowser m_wndProjectBrowser;
    CUID_Output m_wndOutput;
    CUID_ParameterGroup m_wndParameterGroup;
    CUID_ProgressModelessDialog m_dlgProgress;
    CString m_strScriptErrorText;
    CString m_strScriptComponentName;
    CString m_strScriptParameterName;
    DWORD m_dwScriptComponentID = 0;
    CUID_Overview m_wndOverview;
    CUID_ComponentList m_wndComponentList;
    CUID_LibraryFolderSelection m_dlgLibraryFolder;
    std::vector<DockerView*> m_dockerViews;
    // The font of the two combos on the "Design Version" bar.
    CFont m_comboFont;
    // The project those combos show; null while they show none. Compared, never followed.
    CDS_SystemManager* m_pCombosSystemManager = nullptr;
    std::unique_ptr<SECWorkspaceManagerEx> m_pWorkspaceMgr;
};

/*
 * Runs the main program window: it builds the status bar, a hidden progress dialog, five toolbars
 * through the toolbar manager, and the overview, output, parameter-group, component-library and
 * project-browser docking windows, then links the library folder panel to the component list.
 * View-menu and Dockers-bar commands show or hide those bars, and the design-version and
 * sweep-iteration combos on the Design Version bar are kept in step with the document of the
 * active layout view. The frame owns the DockerView objects in m_dockerViews and deletes them when
 * they are removed or when it closes. OnClose stops calculations and removes the docker views
 * before the workspace is saved and the frame closes.
 */
#include "app/CMainFrame.h"

#include "app/ApplicationBrowserShell.h"
#include "app/CChildFrame.h"
#include "app/CGD_ResourceManager.h"
#include "app/CPropertiesSheet.h"
#include "app/CUID_DockerDlg.h"
#include "app/CUI_WorkspaceMgr.h"
#include "app/CVellichAppObject.h"
#include "app/CVellich_DesignApp.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "app/resource.h"
#include "framework/IComponentWindow.h"
#include "model/CDS_ComponentRegistration.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_Properties.h"
#include "model/CDS_SystemManager.h"
#include "model/AppServices.h"
#include "platform/base/Registry.h"
#include "platform/qt/CmdUI.h"
#include "platform/qt/ComboBox.h"
#include "platform/qt/Document.h"
#include "platform/qt/Help.h"
#include "platform/qt/PaneFocus.h"
#include "platform/qt/SECToolBarCustomize.h"
#include "platform/qt/WinApp.h"

#include <algorithm>
#include <iterator>

namespace {

// A 0 entry is ID_SEPARATOR, which splits the buttons into groups; the same arrays feed both the
// default toolbars and the customize dialog's command groups.
const UINT kStandardButtons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_PRINT, 0, ID_EDIT_CUT, ID_EDIT_COPY,
                                 ID_EDIT_PASTE, 0, ID_EDIT_UNDO, ID_EDIT_REDO, 0, ID_CALCULATE};
const UINT kLayoutToolButtons[] = {ID_LAYOUT_TOOL, ID_MONITOR_TOOL, ID_DRAW_OUTPUT_PORT, ID_DRAW_INPUT_PORT, 0,
                                   ID_ZOOM_TOOL, 0, ID_DRAW_RECTANGLE, ID_DRAW_CIRCLE, ID_DRAW_LINE,
                                   ID_DRAW_TEXT_LABEL, ID_DRAW_BITMAP};
// The two combo IDs here become real combo boxes only because kButtonMap describes them as
// COMBO_BUTTON entries.
const UINT kDesignVersionButtons[] = {ID_ADD_DESIGN_VERSION, ID_DUPLICATE_DESIGN_VERSION, ID_DESIGN_VERSION_COMBO,
                                      ID_DELETE_DESIGN_VERSION, 0, ID_SET_TOTAL_SWEEP_ITERATIONS,
                                      ID_SWEEP_ITERATION_COMBO, ID_PREVIOUS_SWEEP_ITERATION, ID_NEXT_SWEEP_ITERATION};
// These are the commands BarOfCommand maps to docking windows, so each button toggles the matching
// window through OnToggleDockingWindow.
const UINT kDockerButtons[] = {ID_VIEW_COMPONENT_LIBRARY, ID_VIEW_PROJECT_BROWSER, ID_VIEW_OUTPUT_WINDOW,
                               ID_VIEW_PROJECT_OVERVIEW, ID_VIEW_PARAMETER_GROUPS};
const UINT kToolButtons[] = {ID_GRAPH_BUILDER, 0, ID_SPREAD_LINEAR, ID_SPREAD_ONE_MINUS_LOG, ID_SPREAD_LOG};

constexpr UINT kCustomizeCaption = 20538;
constexpr UINT kCommandsCaption = 110;

// Describes the non-plain buttons: the two combos with their control IDs, drop-down-list style and
// sizes, the output-window button as a check box that stays down while pressed, and Calculate
// drawn with a text caption.
BEGIN_BUTTON_MAP(kButtonMap)
    COMBO_BUTTON(ID_DESIGN_VERSION_COMBO, CMainFrame::IDC_DESIGN_VERSION_COMBO, 0, CBS_DROPDOWNLIST | WS_VSCROLL, 150,
                 40, 150)
    COMBO_BUTTON(ID_SWEEP_ITERATION_COMBO, CMainFrame::IDC_SWEEP_ITERATION_COMBO, 0, CBS_DROPDOWNLIST | WS_VSCROLL, 150,
                 40, 150)
    STD_BUTTON(ID_VIEW_OUTPUT_WINDOW, TBBS_CHECKBOX)
    TEXT_BUTTON(ID_CALCULATE, IDS_CALCULATE_CAPTION)
END_BUTTON_MAP()

// The docking windows' styles: the toolkit's extended style, and the bar styles of the dialog bars
// and of the two control bars.
constexpr DWORD kDockingExStyle = 0xF31;
constexpr DWORD kOverviewStyle = 0x4104;
constexpr DWORD kBottomDialogBarStyle = 0x4114;
constexpr DWORD kControlBarStyle = 0x10004104;

// Registered once at static initialisation; the message map compares incoming messages with this
// value to reach OnToolBarWndNotify.
UINT g_toolBarWndNotify = SECToolBarWndNotifyMessage();

// One default toolbar: its window ID, the title used when the manager has none, and its button
// array with the array's length.
struct ToolBarDefinition {
    UINT id;
    const char* title;
    const UINT* buttons;
    UINT count;
};

// CustomizeGroups dereferences FindToolBar's result unchecked, so every bar ID it lists needs an
// entry in this table.
const ToolBarDefinition kToolBars[] = {
    {CMainFrame::IDW_STANDARD, "Standard", kStandardButtons, static_cast<UINT>(std::size(kStandardButtons))},
    {CMainFrame::IDW_LAYOUT_TOOLS, "Layout Tools", kLayoutToolButtons, static_cast<UINT>(std::size(kLayoutToolButtons))},
    {CMainFrame::IDW_DESIGN_VERSION, "Design Version", kDesignVersionButtons,
     static_cast<UINT>(std::size(kDesignVersionButtons))},
    {CMainFrame::IDW_DOCKERS, "Dockers", kDockerButtons, static_cast<UINT>(std::size(kDockerButtons))},
    {CMainFrame::IDW_TOOLS, "Tools", kToolButtons, static_cast<UINT>(std::size(kToolButtons))},
};

// Linear search of kToolBars; returns null for an ID not in the table.
const ToolBarDefinition* FindToolBar(UINT id)
{
    for (const ToolBarDefinition& bar : kToolBars)
        if (bar.id == id)
            return &bar;
    return nullptr;
}

// Maps a View-menu toolbar command to the toolbar's window ID, or 0 for any other command.
UINT ToolBarOfCommand(UINT nID)
{
    switch (nID) {
    case ID_VIEW_STANDARD_BAR:
        return CMainFrame::IDW_STANDARD;
    case ID_VIEW_LAYOUT_TOOLS_BAR:
        return CMainFrame::IDW_LAYOUT_TOOLS;
    case ID_VIEW_DESIGN_VERSION_BAR:
        return CMainFrame::IDW_DESIGN_VERSION;
    case ID_VIEW_DOCKERS_BAR:
        return CMainFrame::IDW_DOCKERS;
    case ID_VIEW_TOOLS_BAR:
        return CMainFrame::IDW_TOOLS;
    default:
        return 0;
    }
}

} // namespace

// The second toolbar range in the map below covers every ID from ID_VIEW_LAYOUT_TOOLS_BAR through
// ID_VIEW_DESIGN_VERSION_BAR; ToolBarOfCommand returns 0 for any of them it does not name, and
// each command handler has a matching update handler that enables and checks the menu item.
IMPLEMENT_DYNCREATE(CMainFrame, SECWorkbook)

BEGIN_MESSAGE_MAP(CMainFrame, SECWorkbook)
    ON_COMMAND_RANGE(ID_VIEW_STANDARD_BAR, ID_VIEW_STANDARD_BAR, OnToggleToolBar)
    ON_COMMAND_RANGE(ID_VIEW_LAYOUT_TOOLS_BAR, ID_VIEW_DESIGN_VERSION_BAR, OnToggleToolBar)
    ON_COMMAND_RANGE(ID_VIEW_TOOLS_BAR, ID_VIEW_TOOLS_BAR, OnToggleToolBar)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_STANDARD_BAR, ID_VIEW_STANDARD_BAR, OnUpdateToggleToolBar)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_LAYOUT_TOOLS_BAR, ID_VIEW_DESIGN_VERSION_BAR, OnUpdateToggleToolBar)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_TOOLS_BAR, ID_VIEW_TOOLS_BAR, OnUpdateToggleToolBar)
    ON_COMMAND_RANGE(ID_VIEW_COMPONENT_LIBRARY, ID_VIEW_COMPONENT_LIBRARY, OnToggleDockingWindow)
    ON_COMMAND_RANGE(ID_VIEW_PROJECT_BROWSER, ID_VIEW_PROJECT_BROWSER, OnToggleDockingWindow)
    ON_COMMAND_RANGE(ID_VIEW_OUTPUT_WINDOW, ID_VIEW_OUTPUT_WINDOW, OnToggleDockingWindow)
    ON_COMMAND_RANGE(ID_VIEW_PROJECT_OVERVIEW, ID_VIEW_PROJECT_OVERVIEW, OnToggleDockingWindow)
    ON_COMMAND_RANGE(ID_VIEW_PARAMETER_GROUPS, ID_VIEW_PARAMETER_GROUPS, OnToggleDockingWindow)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_COMPONENT_LIBRARY, ID_VIEW_COMPONENT_LIBRARY, OnUpdateToggleDockingWindow)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_PROJECT_BROWSER, ID_VIEW_PROJECT_BROWSER, OnUpdateToggleDockingWindow)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_OUTPUT_WINDOW, ID_VIEW_OUTPUT_WINDOW, OnUpdateToggleDockingWindow)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_PROJECT_OVERVIEW, ID_VIEW_PROJECT_OVERVIEW, OnUpdateToggleDockingWindow)
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_PARAMETER_GROUPS, ID_VIEW_PARAMETER_GROUPS, OnUpdateToggleDockingWindow)
    ON_COMMAND(ID_VIEW_CUSTOMIZE, OnCustomize)
    ON_CBN_SELCHANGE(IDC_SWEEP_ITERATION_COMBO, OnSelectSweepIteration)
    ON_CBN_SELCHANGE(IDC_DESIGN_VERSION_COMBO, OnSelectDesignVersion)
    ON_UPDATE_COMMAND_UI(IDC_SWEEP_ITERATION_COMBO, OnUpdateProjectCombo)
    ON_UPDATE_COMMAND_UI(IDC_DESIGN_VERSION_COMBO, OnUpdateProjectCombo)
    // The overview bar handles its buttons first; here they only stay enabled.
    ON_COMMAND_RANGE(IDC_OVERVIEW_ZOOMIN, IDC_OVERVIEW_ZOOMPERCENT, OnOverviewButton)
    ON_UPDATE_COMMAND_UI_RANGE(IDC_OVERVIEW_ZOOMIN, IDC_OVERVIEW_ZOOMPERCENT, OnUpdateOverviewButton)
    ON_REGISTERED_MESSAGE(g_toolBarWndNotify, OnToolBarWndNotify)
    ON_MESSAGE(WM_USER + 6, OnRelayoutBars)
    ON_MESSAGE(WM_MAINFRAME_REFRESH_PAGES, OnRefreshPages)
    ON_COMMAND(ID_VIEW_OPTIONS, OnOptions)
    ON_COMMAND(ID_HELP_FINDER, OnHelpTopics)
    ON_COMMAND(ID_HELP, OnHelpTopics)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelpTopics)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
{
    // The browser's pages reach the project windows of this frame through the application's shell.
    SetApplicationBrowserShell(&ApplicationBrowserShell());
    // Owned raw pointer, deleted in the destructor; OnCreate, CustomizeGroups and OnCustomize all
    // use it, so it must exist before the window is created.
    m_pControlBarManager = new SECToolBarManager(this);
    // The combos take the desktop's dialog font rather than the bar's.
    HGDIOBJ stock = GetStockObject(DEFAULT_GUI_FONT);
    // Falls back to the ANSI variable font when the default GUI font is not available.
    if (stock == nullptr)
        stock = GetStockObject(ANSI_VAR_FONT);
    LOGFONT logFont{};
    // The combo font is created only when GetObject fills the whole LOGFONT; otherwise m_comboFont
    // stays without a font.
    if (stock != nullptr && GetObject(stock, sizeof(logFont), &logFont) == static_cast<int>(sizeof(logFont)))
        m_comboFont.CreateFontIndirect(&logFont);
}

// AppServices is read as a const reference, so the pointer is cleared by copying the whole struct,
// changing it and setting it back, and only when it still points at this frame.
CMainFrame::~CMainFrame()
{
    // Scripts must not report to a frame that is gone.
    if (vell::GetAppServices().scriptFrame == this) {
        vell::AppServices services = vell::GetAppServices();
        services.scriptFrame = nullptr;
        vell::SetAppServices(services);
    }
    for (DockerView* view : m_dockerViews)
        delete view;
    m_dockerViews.clear();
    delete m_pControlBarManager;
}

// Returning -1 aborts window creation. Later steps depend on earlier ones: frame docking is
// enabled before any bar is docked, and the component list exists before the folder panel is
// linked to its shortcut bar.
int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (SECWorkbook::OnCreate(lpCreateStruct) == -1)
        return -1;
    // One indicator gives a single pane, index 0, which SetStatusText writes to.
    const UINT indicators[] = {ID_SEPARATOR};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 1))
        return -1;

    // The progress dialog is created once here and stays hidden until it is shown.
    m_dlgProgress.Create(CUID_ProgressModelessDialog::IDD, this);
    m_dlgProgress.ShowWindow(SW_HIDE);

    SECToolBarManager& manager = *m_pControlBarManager;
    // Load replaces the manager's image set and each Add appends to it, so the standard images
    // must be loaded first.
    manager.LoadToolBarResource(MAKEINTRESOURCE(IDR_STANDARD_BAR_IMAGES), MAKEINTRESOURCE(IDR_STANDARD_BAR_IMAGES));
    manager.AddToolBarResource(MAKEINTRESOURCE(IDR_LAYOUT_BAR_IMAGES), MAKEINTRESOURCE(IDR_LAYOUT_BAR_IMAGES));
    manager.AddToolBarResource(MAKEINTRESOURCE(IDR_PROJECT_BAR_IMAGES), MAKEINTRESOURCE(IDR_PROJECT_BAR_IMAGES));
    manager.SetButtonMap(kButtonMap);
    // Layout Tools docks on the right; the design-version, dockers and tools bars each pass the ID
    // of the bar defined before them on the top dock.
    manager.DefineDefaultToolBar(IDW_STANDARD, "Standard", static_cast<UINT>(std::size(kStandardButtons)),
                                 kStandardButtons, CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_TOP);
    manager.DefineDefaultToolBar(IDW_LAYOUT_TOOLS, "Layout Tools", static_cast<UINT>(std::size(kLayoutToolButtons)),
                                 kLayoutToolButtons, CBRS_ALIGN_LEFT | CBRS_ALIGN_TOP | CBRS_ALIGN_RIGHT,
                                 AFX_IDW_DOCKBAR_RIGHT);
    manager.DefineDefaultToolBar(IDW_DESIGN_VERSION, "Design Version",
                                 static_cast<UINT>(std::size(kDesignVersionButtons)), kDesignVersionButtons,
                                 CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP, IDW_STANDARD);
    manager.DefineDefaultToolBar(IDW_DOCKERS, "Dockers", static_cast<UINT>(std::size(kDockerButtons)), kDockerButtons,
                                 CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_TOP, IDW_DESIGN_VERSION, TRUE, FALSE);
    manager.DefineDefaultToolBar(IDW_TOOLS, "Tools", static_cast<UINT>(std::size(kToolButtons)), kToolButtons,
                                 CBRS_ALIGN_ANY, AFX_IDW_DOCKBAR_TOP, IDW_DOCKERS, TRUE, FALSE);
    manager.SetButtonMap(kButtonMap);
    manager.EnableCoolLook(TRUE, 0x300);
    // The frame's dock bars have to exist before DockControlBarEx places any bar in them.
    EnableDocking(CBRS_ALIGN_ANY);

    if (!m_wndOverview.Create(this, IDD_OVERVIEW, kOverviewStyle, kDockingExStyle, IDW_OVERVIEW))
        return -1;
    m_wndOverview.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    m_wndOverview.SetWindowText("Project Overview");
    // The left dock holds the overview, the component library and the project browser at positions
    // 0, 1 and 2, and the output and parameter-group bars share the bottom dock.
    DockControlBarEx(&m_wndOverview, AFX_IDW_DOCKBAR_LEFT, 0, 0, 0.4f, 250);

    m_wndOutput.Create(this, CUID_Output::IDD, kBottomDialogBarStyle, kDockingExStyle, IDW_OUTPUT);
    // Pushes the output dialog's member values into its controls before the bar is docked and
    // shown.
    m_wndOutput.UpdateData(FALSE);
    m_wndOutput.EnableDocking(CBRS_ALIGN_BOTTOM);
    m_wndOutput.SetWindowText("Calculation Output");
    DockControlBarEx(&m_wndOutput, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 0.3f, 100);

    m_wndParameterGroup.Create(this, CUID_ParameterGroup::IDD, kBottomDialogBarStyle, kDockingExStyle,
                               IDW_PARAMETER_GROUPS);
    m_wndParameterGroup.EnableDocking(CBRS_ALIGN_ANY);
    m_wndParameterGroup.SetWindowText("Parameter Groups");
    DockControlBarEx(&m_wndParameterGroup, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 0.3f, 150);
    // Runs only after the parameter-group bar is created and docked.
    m_wndParameterGroup.InitialUpdate();

    if (!m_wndComponentList.Create(this, "Component Library", kControlBarStyle, kDockingExStyle, IDW_COMPONENT_LIST))
        return -1;
    m_wndComponentList.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBarEx(&m_wndComponentList, AFX_IDW_DOCKBAR_LEFT, 1, 0, 0.3f, 250);

    if (!m_wndProjectBrowser.Create(this, "Project Browser", kControlBarStyle, kDockingExStyle, IDW_PROJECT_BROWSER))
        return -1;
    m_wndProjectBrowser.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBarEx(&m_wndProjectBrowser, AFX_IDW_DOCKBAR_LEFT, 2, 0, 0.7f, 250);

    // The folder dialog is created modeless and filled before the two-way link below, in which the
    // folder panel and the component list's shortcut bar point at each other.
    if (!m_dlgLibraryFolder.CreateModeless())
        return -1;
    FillLibraryFolders();
    m_dlgLibraryFolder.SetShortcutBar(&m_wndComponentList.GetShortcutBar());
    m_wndComponentList.GetShortcutBar().SetFolderPanel(&m_dlgLibraryFolder);

    manager.SetMenuInfo(7, IDR_MAINFRAME, IDR_VELLICTYPE, 308, 263, 250, 136, 256);
    // The same setting is applied again from OnOptions whenever the user changes it.
    SetWorkbookMode(CDS_Properties::GetWorkbookMode());
    // Applied after every toolbar has been defined so the default layout covers all of them.
    manager.SetDefaultDockState();
    SetWindowText("Vellichord Nimb");

    // Created after all bars exist; if creation returns null, no workspace is opened here and
    // SaveDefaultWorkspace does nothing.
    m_pWorkspaceMgr.reset(SECWorkspaceManagerEx::CreateWorkspaceManager(this, RUNTIME_CLASS(CUI_WorkspaceMgr)));
    if (m_pWorkspaceMgr && CDS_Properties::GetLoadWorkspaceOnEnter())
        m_pWorkspaceMgr->OpenMostRecentWorkspace();
    return 0;
}

// Builds one tree path per registration: system ones go under "Default/" with their folder mapped
// through LibraryFolderOf, others under "Custom/" with the folder as stored, so a custom folder
// "Filters" gives "Custom/Filters".
void CMainFrame::FillLibraryFolders()
{
    const CDS_ComponentRegistration::Catalogue& catalogue = CDS_ComponentRegistration::GetCatalogue();
    for (POSITION position = catalogue.GetHeadPosition(); position != nullptr;) {
        const CDS_ComponentRegistration* registration = catalogue.GetNext(position);
        CString path;
        if (registration->IsSystem())
            path.Format("Default/%s", CUI_CustomShortcutBar::LibraryFolderOf(registration->GetFolder()).GetString());
        else
            path.Format("Custom/%s", registration->GetFolder().GetString());
        m_dlgLibraryFolder.AddCustomFolder(path);
    }
    // Adds the bare custom root so it is in the tree even when no custom registration exists.
    m_dlgLibraryFolder.AddCustomFolder("Custom/");
    m_dlgLibraryFolder.FillTree();
}

// Copies the folder panel's list, in its order, into a vector the caller owns.
std::vector<CString> CMainFrame::GetLibraryFolders() const
{
    const CStringArray& folders = m_dlgLibraryFolder.GetFolderList();
    std::vector<CString> paths;
    for (INT_PTR i = 0; i < folders.GetSize(); ++i)
        paths.push_back(folders[i]);
    return paths;
}

void CMainFrame::OnClose()
{
    // While a calculation runs the program takes input for the calculation dialog only, so the
    // questions below could not be answered: the runs stop first.
    if (CVellich_DesignApp* app = GetDesignApp())
        app->StopAllCalculations();
    // The docker views go before the workspace is saved and before the base class closes the
    // frame.
    RemoveAllDockerViews();
    if (CDS_Properties::GetSaveWorkspaceOnExit())
        SaveDefaultWorkspace();
    // The component list keeps its own state apart from the workspace, and saves it on every close
    // attempt, even one that is cancelled below.
    m_wndComponentList.SaveState();
    if (!AfxOleCanExitApp()) {
        // Projects hold the lock too: close them first (asking to save), then see whether an
        // automation client still keeps the program.
        if (CWinApp* app = AfxGetApp()) {
            // The user cancelled a save question, so the frame stays open.
            if (!app->SaveAllModified())
                return;
            app->CloseAllDocuments(FALSE);
        }
        // Something still holds the program after the projects closed: the frame is only hidden
        // and the base OnClose is skipped, so the window is not destroyed.
        if (!AfxOleCanExitApp()) {
            ShowWindow(SW_HIDE);
            return;
        }
    }
    SECWorkbook::OnClose();
}

// Does nothing when the workspace manager could not be created.
void CMainFrame::SaveDefaultWorkspace()
{
    if (m_pWorkspaceMgr)
        m_pWorkspaceMgr->SaveWorkspace(CUI_WorkspaceMgr::DefaultWorkspace);
}

void CMainFrame::OnHelpTopics()
{
    vell::ShowFrameHelp(*this);
}

// The sheet runs inside EditSettings; nothing below happens unless it ends with IDOK.
void CMainFrame::OnOptions()
{
    if (CDS_Properties::EditSettings([](CDS_PropertiesSheetValues& values) { return RunPropertiesSheet(values); })
        != IDOK)
        return;
    if (CWinApp* app = AfxGetApp()) {
        // A failure heard of before the save is not this save's.
        vell::TakeRegistryWriteFailure();
        // The settings go to the application's profile; a failed save is reported to the user, not
        // returned.
        if (!CDS_Properties::Save(app->Profile()))
            app->ReportUnsavedSettings();
    }
    // After the save the workbook mode is applied, the grid pen is rebuilt and all documents are
    // updated, so the views redraw with the new settings.
    SetWorkbookMode(CDS_Properties::GetWorkbookMode());
    // The views draw the sheet, grid and trackers from the settings; the grid pen takes the colour.
    CGD_ResourceManager::RecreateResource(CGD_ResourceManager::kGridPen);
    if (CVellich_DesignApp* app = GetDesignApp())
        app->UpdateAllDocuments();
}

// Pane 0 is the status bar's only pane; UpdateWindow repaints it at once instead of waiting for
// the next paint message.
void CMainFrame::SetStatusText(const CString& text)
{
    m_wndStatusBar.SetPaneText(0, text, TRUE);
    m_wndStatusBar.UpdateWindow();
}

// Null when no MDI child is active or the active child is not a CChildFrame.
IChildFrameSink* CMainFrame::GetActiveChildFrame()
{
    return dynamic_cast<CChildFrame*>(MDIGetActive());
}

// Null when no child is active or its active view is not a layout view.
CVellich_DesignLayoutView* CMainFrame::ActiveLayoutView()
{
    CMDIChildWnd* child = MDIGetActive();
    return child != nullptr ? dynamic_cast<CVellich_DesignLayoutView*>(child->GetActiveView()) : nullptr;
}

// The combos are child windows of the Design Version bar, so this is null while that bar or its
// combo does not exist.
CComboBox* CMainFrame::GetSweepIterationCombo()
{
    CControlBar* bar = GetControlBar(IDW_DESIGN_VERSION);
    return bar != nullptr ? dynamic_cast<CComboBox*>(bar->GetDlgItem(IDC_SWEEP_ITERATION_COMBO)) : nullptr;
}

CComboBox* CMainFrame::GetDesignVersionCombo()
{
    CControlBar* bar = GetControlBar(IDW_DESIGN_VERSION);
    return bar != nullptr ? dynamic_cast<CComboBox*>(bar->GetDlgItem(IDC_DESIGN_VERSION_COMBO)) : nullptr;
}

// Example: a count of 3 gives "Sweep Iteration 1" to "Sweep Iteration 3" at indexes 0 to 2, so
// currentIteration is zero-based; a second call with 3 and 2 only moves the selection. A count of
// 0 or less leaves the list empty.
void CMainFrame::FillSweepIterationCombo(int iterationCount, int currentIteration)
{
    CComboBox* combo = GetSweepIterationCombo();
    if (combo == nullptr)
        return;
    // Only this function fills the list, one item per iteration: with the count unchanged it holds
    // the items it would make again. A run changes the iteration thousands of times.
    if (combo->GetCount() == std::max(iterationCount, 0)) {
        if (combo->GetCurSel() != currentIteration)
            combo->SetCurSel(currentIteration);
        return;
    }
    combo->ResetContent();
    for (int i = 1; i <= iterationCount; ++i) {
        CString text;
        text.Format("Sweep Iteration %d", i);
        combo->AddString(text);
    }
    combo->SetCurSel(currentIteration);
}

void CMainFrame::ClearSweepIterationCombo()
{
    if (CComboBox* combo = GetSweepIterationCombo())
        combo->ResetContent();
}

// The list is emptied first, so a null document leaves an empty combo.
void CMainFrame::FillDesignVersionCombo(ISystemManagerDocument* document)
{
    CComboBox* combo = GetDesignVersionCombo();
    if (combo == nullptr)
        return;
    combo->ResetContent();
    if (document == nullptr)
        return;
    CDS_DesignVersionMgr* manager = document->GetDesignVersionMgr();
    const CDS_DesignVersion* current = manager->GetCurrent();
    // The selection handler finds the design version by its position, and names may repeat: the
    // current one is selected by its position too.
    int selected = -1;
    int index = 0;
    // index counts positions in list order, the same order OnSelectDesignVersion walks.
    for (POSITION position = manager->GetHeadPosition(); position != nullptr; ++index) {
        CDS_DesignVersion* designVersion = manager->GetNext(position);
        combo->AddString(designVersion->GetName());
        if (designVersion == current)
            selected = index;
    }
    // selected stays -1 when the current version is not in the list, and -1 leaves nothing
    // selected.
    combo->SetCurSel(selected);
}

void CMainFrame::ClearDesignVersionCombo()
{
    if (CComboBox* combo = GetDesignVersionCombo())
        combo->ResetContent();
}

// The combo's zero-based index is taken as the iteration number, matching FillSweepIterationCombo;
// the docker views are then updated to show that iteration.
void CMainFrame::OnSelectSweepIteration()
{
    CComboBox* combo = GetSweepIterationCombo();
    CVellich_DesignLayoutView* view = ActiveLayoutView();
    if (combo == nullptr || view == nullptr || view->GetDocument() == nullptr)
        return;
    view->GetDocument()->GetSystemManager()->SetCurrentIteration(combo->GetCurSel(), nullptr);
    UpdateDockerViews();
}

// Walks the manager's list to the selected position, since names may repeat; the view's selection
// is cleared before the current version changes.
void CMainFrame::OnSelectDesignVersion()
{
    CComboBox* combo = GetDesignVersionCombo();
    CVellich_DesignLayoutView* view = ActiveLayoutView();
    if (combo == nullptr || view == nullptr || view->GetDocument() == nullptr)
        return;
    CVellich_DesignDoc* document = view->GetDocument();
    CDS_DesignVersionMgr* manager = document->GetDesignVersionMgr();
    const int selected = combo->GetCurSel();
    int index = 0;
    for (POSITION position = manager->GetHeadPosition(); position != nullptr; ++index) {
        CDS_DesignVersion* designVersion = manager->GetNext(position);
        if (index != selected)
            continue;
        view->ClearSelection();
        manager->SetCurrent(designVersion);
        document->GetSystemManager()->UpdateDesignVersion(designVersion->GetID(), 4, 0);
        break;
    }
}

// Both combos are enabled only while the active child frame shows its layout tab.
void CMainFrame::OnUpdateProjectCombo(CCmdUI* pCmdUI)
{
    IChildFrameSink* child = GetActiveChildFrame();
    pCmdUI->Enable(child != nullptr && child->IsLayoutTabActive());
}

// The error argument is ignored; the stored error text goes to the active system manager's output,
// and nothing is written when there is no manager or the text is empty.
int CMainFrame::OnScriptError(const vell::ScriptError&)
{
    const vell::AppServices& services = vell::GetAppServices();
    CDS_SystemManager* manager = services.activeSystemManager ? services.activeSystemManager() : nullptr;
    if (manager != nullptr && !m_strScriptErrorText.IsEmpty())
        manager->OutputText(m_strScriptErrorText);
    return 0;
}

// The frame takes ownership of pView and its docker dialog; the dialog bar is shown before the
// view joins the list, and duplicates are not checked.
void CMainFrame::AddDockerView(DockerView* pView)
{
    if (pView == nullptr)
        return;
    if (pView->m_pDockerDlg != nullptr)
        ShowControlBar(pView->m_pDockerDlg, TRUE, FALSE);
    m_dockerViews.push_back(pView);
}

// Compares pointers as IUnknown and returns the first match, or null.
DockerView* CMainFrame::FindDockerView(IUnknown* pComponentWnd)
{
    for (DockerView* view : m_dockerViews)
        if (static_cast<IUnknown*>(view->m_pComponentWnd) == pComponentWnd)
            return view;
    return nullptr;
}

// Flips the docker dialog's visibility; does nothing for an unknown window or one without a
// dialog.
void CMainFrame::ToggleDockerView(IUnknown* pComponentWnd)
{
    DockerView* view = FindDockerView(pComponentWnd);
    if (view == nullptr || view->m_pDockerDlg == nullptr)
        return;
    ShowControlBar(view->m_pDockerDlg, !view->m_pDockerDlg->IsVisible(), FALSE);
}

// Removes every entry for the window, not just the first; erase returns the next iterator, so the
// loop stays valid while it deletes.
void CMainFrame::RemoveDockerView(IUnknown* pComponentWnd)
{
    for (auto it = m_dockerViews.begin(); it != m_dockerViews.end();) {
        DockerView* view = *it;
        if (static_cast<IUnknown*>(view->m_pComponentWnd) != pComponentWnd) {
            ++it;
            continue;
        }
        it = m_dockerViews.erase(it);
        delete view->m_pDockerDlg;
        delete view;
    }
}

// The list is swapped out first, so it is already empty while the dialogs and views are deleted.
void CMainFrame::RemoveAllDockerViews()
{
    std::vector<DockerView*> views;
    views.swap(m_dockerViews);
    for (DockerView* view : views) {
        delete view->m_pDockerDlg;
        delete view;
    }
}

// Entries without a component window, or whose window has no view object, are skipped.
void CMainFrame::NotifyDockerViews()
{
    for (DockerView* view : m_dockerViews) {
        if (view->m_pComponentWnd == nullptr)
            continue;
        if (IComponentViewObject* object = view->m_pComponentWnd->GetViewObject())
            object->OnNotify();
    }
}

void CMainFrame::UpdateDockerViews()
{
    for (DockerView* view : m_dockerViews)
        if (view->m_pComponentWnd != nullptr)
            view->m_pComponentWnd->Update();
}

// Maps a docking-window command to the bar it shows or hides, or null for any other command.
CControlBar* CMainFrame::BarOfCommand(UINT nID)
{
    switch (nID) {
    case ID_VIEW_COMPONENT_LIBRARY:
        return &m_wndComponentList;
    case ID_VIEW_PROJECT_BROWSER:
        return &m_wndProjectBrowser;
    case ID_VIEW_OUTPUT_WINDOW:
        return &m_wndOutput;
    case ID_VIEW_PROJECT_OVERVIEW:
        return &m_wndOverview;
    case ID_VIEW_PARAMETER_GROUPS:
        return &m_wndParameterGroup;
    default:
        return nullptr;
    }
}

void CMainFrame::OnToggleToolBar(UINT nID)
{
    if (CControlBar* bar = GetControlBar(ToolBarOfCommand(nID)))
        ShowControlBar(bar, !bar->IsVisible(), FALSE);
}

// The menu item is disabled when the bar is not found and checked while it is visible.
void CMainFrame::OnUpdateToggleToolBar(CCmdUI* pCmdUI)
{
    CControlBar* bar = GetControlBar(ToolBarOfCommand(pCmdUI->m_nID));
    pCmdUI->Enable(bar != nullptr);
    pCmdUI->SetCheck(bar != nullptr && bar->IsVisible() ? 1 : 0);
}

// The focus test runs before the bar is hidden: it walks up from the focus window, so focus in any
// child of the bar counts. Only then does hiding hand the keyboard back to the active project.
void CMainFrame::OnToggleDockingWindow(UINT nID)
{
    CControlBar* bar = BarOfCommand(nID);
    if (bar == nullptr || bar->GetSafeHwnd() == nullptr)
        return;
    const bool show = !bar->IsVisible();
    bool heldFocus = false;
    for (CWnd* window = CWnd::GetFocus(); window != nullptr && !heldFocus; window = window->GetParent())
        heldFocus = window == bar;
    ShowControlBar(bar, show ? TRUE : FALSE, FALSE);
    // The keyboard goes to the bar the user asked for, and back to the project when its bar goes.
    if (show)
        vell::FocusPane(*bar);
    else if (CMDIChildWnd* project = MDIGetActive(); heldFocus && project != nullptr)
        vell::FocusPane(*project);
}

// Disabled until the docking window has been created, and checked while it is visible.
void CMainFrame::OnUpdateToggleDockingWindow(CCmdUI* pCmdUI)
{
    CControlBar* bar = BarOfCommand(pCmdUI->m_nID);
    const bool exists = bar != nullptr && bar->GetSafeHwnd() != nullptr;
    pCmdUI->Enable(exists);
    pCmdUI->SetCheck(exists && bar->IsVisible() ? 1 : 0);
}

// Groups come in this order, not table order; each title comes from the manager, which may hold a
// renamed title, falling back to the table's default title when it is empty.
std::vector<std::pair<CString, std::vector<UINT>>> CMainFrame::CustomizeGroups() const
{
    std::vector<std::pair<CString, std::vector<UINT>>> groups;
    for (UINT id : {IDW_STANDARD, IDW_TOOLS, IDW_LAYOUT_TOOLS, IDW_DOCKERS, IDW_DESIGN_VERSION}) {
        const ToolBarDefinition* definition = FindToolBar(id);
        CString title = m_pControlBarManager->GetBarTitle(id);
        if (title.IsEmpty())
            title = definition->title;
        groups.emplace_back(title, std::vector<UINT>(definition->buttons, definition->buttons + definition->count));
    }
    return groups;
}

// The sheet and its pages live on the stack until DoModal returns; the command groups are defined
// before the pages are added.
void CMainFrame::OnCustomize()
{
    SECToolBarSheet sheet(kCustomizeCaption, this);
    SECToolBarsPage barsPage;
    SECToolBarCmdPage commandsPage(IDD_SEC_TOOLBAR_CMD_PAGE, kCommandsCaption);
    barsPage.SetManager(m_pControlBarManager);
    commandsPage.SetManager(m_pControlBarManager);
    for (const auto& [title, buttons] : CustomizeGroups())
        commandsPage.DefineBtnGroup(title, static_cast<int>(buttons.size()), buttons.data());
    sheet.AddPage(&barsPage);
    sheet.AddPage(&commandsPage);
    sheet.DoModal();
}

// When the toolbar reports that one of the two combos has been created, it gets the combo font and
// its first item is selected.
LRESULT CMainFrame::OnToolBarWndNotify(WPARAM wParam, LPARAM lParam)
{
    const UINT control = LOWORD(wParam);
    if ((control == IDC_SWEEP_ITERATION_COMBO || control == IDC_DESIGN_VERSION_COMBO) &&
        HIWORD(wParam) == SEC_TBN_WNDCREATED) {
        const auto combo = reinterpret_cast<HWND>(lParam);
        ::SendMessage(combo, WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(m_comboFont)), 0);
        ::SendMessage(combo, CB_SETCURSEL, 0, 0);
    }
    return 0;
}

// Each visible Standard or Tools bar is hidden and shown again; a hidden bar stays hidden.
LRESULT CMainFrame::OnRelayoutBars(WPARAM, LPARAM)
{
    for (UINT id : {IDW_STANDARD, IDW_TOOLS}) {
        CControlBar* bar = GetControlBar(id);
        if (bar != nullptr && bar->IsVisible()) {
            ShowControlBar(bar, FALSE, FALSE);
            ShowControlBar(bar, TRUE, FALSE);
        }
    }
    return 0;
}

// Refreshes only the active child frame's views; with no active child nothing happens.
LRESULT CMainFrame::OnRefreshPages(WPARAM, LPARAM)
{
    if (IChildFrameSink* child = GetActiveChildFrame())
        child->RefreshAllViews();
    return 0;
}

// The overview buttons stay enabled always; their commands reach the overview bar first.
void CMainFrame::OnUpdateOverviewButton(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

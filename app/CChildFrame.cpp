/*
 * Builds the project window's pages and routes the program's and the user's requests to them.
 * OnCreateClient creates the outer tab window and, inside it, the layout and views tab windows,
 * with the splitter page as the first views page. Every tab selection passes through
 * OnTabSelected, which for a layout page calls SelectLayoutPage to mark in the model which
 * subsystem is entered and then tells the system manager which layout is shown. Subsystem layout
 * pages store an AddRef'd subsystem pointer as their tab data, which ClosePage or OnDestroy
 * releases. Graph view pages are owned through m_ViewPages, and the assignment of views to
 * splitter panes 1 to 4 is kept in m_PaneViews.
 */
#include "app/CChildFrame.h"

#include "app/CVellich_DesignApp.h"
#include "app/CVellich_DesignDoc.h"
#include "app/CVellich_DesignLayoutView.h"
#include "app/Resources.h"
#include "app/resource.h"
#include "browser/TabPageIcons.h"
#include "browser/CVellich_DesignIterGridView.h"
#include "browser/CVellich_DesignResultGridView.h"
#include "browser/CVellich_DesignStatisticView.h"
#include "browser/GraphPages.h"
#include "framework/IExtObject.h"
#include "framework/ISystemManager.h"
#include "model/AppServices.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_Subsystem.h"
#include "model/CDS_SystemManager.h"
#include "model/CDS_View.h"
#include "platform/qt/Help.h"

// Lets the document template create the frame from its runtime class.
IMPLEMENT_DYNCREATE(CChildFrame, SECWorksheet)

BEGIN_MESSAGE_MAP(CChildFrame, SECWorksheet)
    ON_MESSAGE(WM_TABWND_TABSELECTED, OnTabSelected)
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

namespace {

// A subsystem's name and ID come through IExtObject; the result is null when the subsystem lacks
// that interface or is null.
IExtObject* ExtObjectOf(ISubsystem* subsystem)
{
    return dynamic_cast<IExtObject*>(subsystem);
}

// The identifier of the sheet being edited: the entered subsystem's, else the design version's.
DWORD ActiveLayoutID(CDS_SystemManager& systemManager)
{
    // With no current design version the result is 0.
    CDS_DesignVersion* designVersion = systemManager.GetCurrentDesignVersion();
    if (!designVersion)
        return 0;
    CDS_Subsystem* entered = designVersion->GetEnteredSubsystem();
    if (!entered)
        return designVersion->GetID();
    // Descends through nested entered subsystems to the deepest one. For example, if the version
    // has A entered and A's inner layout has B entered, B's ID is returned.
    while (CDS_Subsystem* inner = entered->GetInnerLayout()->GetEnteredSubsystem())
        entered = inner;
    return entered->GetID();
}

} // namespace

CChildFrame::CChildFrame()
{
    // Each of panes 1 to 4 gets an entry, so Lookup in GetSplitterPaneView finds every valid pane,
    // at first with no view.
    for (WORD pane = 1; pane <= 4; ++pane)
        m_PaneViews.SetAt(pane, nullptr);
}

CChildFrame::~CChildFrame()
{
    // The frame deletes the graph pages it owns and the splitter page.
    for (POSITION position = m_ViewPages.GetHeadPosition(); position != nullptr;)
        delete m_ViewPages.GetNext(position);
    delete m_pSplitterPage;
}

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_MAXIMIZE;
    return SECWorksheet::PreCreateWindow(cs);
}

BOOL CChildFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    // Outside the workbook the window's caption shows the program's icon.
    SetIcon(LoadProgramIcon(IDR_MAINFRAME), FALSE);
    if (!m_wndTab.Create(this, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;

    m_wndLayoutTab.Create(&m_wndTab);
    // Layout page 0 is the main layout view; subsystem pages are added after it.
    auto* mainLayout = dynamic_cast<CView*>(
        m_wndLayoutTab.AddTab(RUNTIME_CLASS(CVellich_DesignLayoutView), "Main Layout", pContext));
    m_wndLayoutTab.SetNotifyWnd(this);
    m_wndTab.AddTab(&m_wndLayoutTab, "Layout");
    // The indices passed to SetTabIcon, and used everywhere else, are positions on the strip, so
    // the order of the AddTab calls must match the OuterPage values.
    m_wndTab.SetTabIcon(LayoutPage, LoadTabPageIcon(IDI_TAB_LAYOUT));

    m_wndTab.AddTab(RUNTIME_CLASS(CVellich_DesignIterGridView), "Parameter Sweeps", pContext);
    m_wndTab.SetTabIcon(ParameterSweepsPage, LoadTabPageIcon(IDI_TAB_PARAMETER_SWEEPS));

    m_wndViewsTab.Create(&m_wndTab);
    m_pSplitterPage = new CUIF_SplitterGraphView(&m_wndViewsTab);
    // The splitter page gets the system manager of the document being created; this is null when
    // there is no context or the document is not a project.
    m_pSplitterPage->SetSystemManager(SystemManagerOf(pContext != nullptr ? pContext->m_pCurrentDoc : nullptr));
    m_pSplitterPage->Create(IDD_SPLITTER_GRAPH_VIEW, &m_wndViewsTab);
    m_wndViewsTab.AddTab(m_pSplitterPage, "Splitter View");
    m_wndViewsTab.ActivateTab(0);
    m_wndViewsTab.SetNotifyWnd(this);
    m_wndTab.AddTab(&m_wndViewsTab, "Views");
    m_wndTab.SetTabIcon(ViewsPage, LoadTabPageIcon(IDI_TAB_VIEWS));

    m_wndTab.AddTab(RUNTIME_CLASS(CVellich_DesignResultGridView), "Results", pContext);
    m_wndTab.SetTabIcon(ResultsPage, LoadTabPageIcon(IDI_TAB_RESULTS));
    m_wndTab.AddTab(RUNTIME_CLASS(CVellich_DesignStatisticView), "Report", pContext);
    m_wndTab.SetTabIcon(ReportPage, LoadTabPageIcon(IDI_TAB_REPORT));

    m_wndTab.ActivateTab(LayoutPage);
    m_wndLayoutTab.ActivateTab(0);
    // Commands go to the document through the main layout until another layout page is chosen.
    if (mainLayout && !GetActiveView())
        SetActiveView(mainLayout, FALSE);
    // Creation succeeds only if the outer tab window has a window handle.
    return m_wndTab.GetSafeHwnd() != nullptr;
}

void CChildFrame::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    // Only the outer pages that are views are reached here. The layout and views entries are tab
    // windows, so they fail the cast, and the inner layout pages are handled by the next loop.
    for (int index = 0; index < m_wndTab.GetTabCount(); ++index) {
        if (auto* view = dynamic_cast<CView*>(OuterPageWindow(index)))
            view->SendMessage(WM_INITIALUPDATE);
    }
    LPCTSTR label = nullptr;
    BOOL selected = FALSE;
    CWnd* page = nullptr;
    void* data = nullptr;
    // The loop ends when GetTabInfo fails past the last inner page.
    for (int index = 0; m_wndLayoutTab.GetTabInfo(index, label, selected, page, data); ++index) {
        if (auto* view = dynamic_cast<CView*>(page))
            view->SendMessage(WM_INITIALUPDATE);
    }
    SECWorksheet::InitialUpdateFrame(pDoc, bMakeVisible);
}

BOOL CChildFrame::IsOuterPageActive(int page) const
{
    int active = -1;
    // The result is FALSE when no outer tab is active.
    return m_wndTab.GetActiveTab(active) && active == page;
}

CWnd* CChildFrame::OuterPageWindow(int page) const
{
    LPCTSTR label = nullptr;
    BOOL selected = FALSE;
    CWnd* wnd = nullptr;
    void* data = nullptr;
    return m_wndTab.GetTabInfo(page, label, selected, wnd, data) ? wnd : nullptr;
}

ISweepPageSink* CChildFrame::GetParameterSweepsView()
{
    return dynamic_cast<ISweepPageSink*>(OuterPageWindow(ParameterSweepsPage));
}

IResultsPageSink* CChildFrame::GetResultsView()
{
    return dynamic_cast<IResultsPageSink*>(OuterPageWindow(ResultsPage));
}

IReportPageSink* CChildFrame::GetReportView()
{
    return dynamic_cast<IReportPageSink*>(OuterPageWindow(ReportPage));
}

CVellich_DesignLayoutView* CChildFrame::GetActiveDesignLayoutView()
{
    CWnd* page = nullptr;
    return m_wndLayoutTab.GetActiveTab(page) ? dynamic_cast<CVellich_DesignLayoutView*>(page) : nullptr;
}

ILayoutViewSink* CChildFrame::GetActiveLayoutView()
{
    return GetActiveDesignLayoutView();
}

void CChildFrame::ShowMainLayout()
{
    ShowLayoutPage(0);
}

void CChildFrame::ShowLayoutPage(int index)
{
    // A click on the tab already shown changes nothing, and neither does this: a save keeps the
    // selection of the main layout it shows.
    int outer = -1;
    int inner = -1;
    // The request counts as already met only if the Layout tab and page `index` are shown and
    // SelectLayoutPage last handled that same index. In any other case OnTabSelected runs so that
    // the model follows the page.
    const bool shown = m_wndTab.GetActiveTab(outer) && outer == LayoutPage && m_wndLayoutTab.GetActiveTab(inner) &&
                       inner == index && m_nLastLayoutTab == index;
    m_wndTab.ActivateTab(LayoutPage);
    m_wndLayoutTab.ActivateTab(index);
    if (!shown)
        OnTabSelected(0, 0);
}

void CChildFrame::ShowLayoutTab()
{
    m_wndTab.ActivateTab(LayoutPage);
    OnTabSelected(0, 0);
}

void CChildFrame::ShowViewsTab()
{
    m_wndTab.ActivateTab(ViewsPage);
    OnTabSelected(0, 0);
}

CDS_SystemManager* CChildFrame::SystemManagerOf(CDocument* document)
{
    auto* project = dynamic_cast<CVellich_DesignDoc*>(document);
    return project != nullptr ? project->GetSystemManager() : nullptr;
}

CDocument* CChildFrame::FrameDocument()
{
    // Until a view is active, for example while a page is being opened, the main layout page's
    // document stands for the frame's document.
    if (CDocument* document = GetActiveDocument())
        return document;
    LPCTSTR label = nullptr;
    BOOL selected = FALSE;
    CWnd* page = nullptr;
    void* data = nullptr;
    auto* main = m_wndLayoutTab.GetTabInfo(0, label, selected, page, data) ? dynamic_cast<CView*>(page) : nullptr;
    return main ? main->GetDocument() : nullptr;
}

// --- Subsystem pages ---------------------------------------------------------------------------

ISubsystem* CChildFrame::LayoutPageSubsystem(int index) const
{
    // Page 0 is the main layout and has no subsystem; every other page's tab data holds its
    // subsystem.
    return index > 0 ? static_cast<ISubsystem*>(m_wndLayoutTab.GetTabData(index)) : nullptr;
}

void CChildFrame::OpenSubsystemLayout(ISubsystem* subsystem)
{
    if (!subsystem)
        return;
    // A page that is already open is only brought forward; no second page or reference is made.
    for (int index = 1; index < m_wndLayoutTab.GetTabCount(); ++index) {
        if (LayoutPageSubsystem(index) == subsystem) {
            ShowLayoutPage(index);
            return;
        }
    }
    IExtObject* object = ExtObjectOf(subsystem);
    CCreateContext context;
    context.m_pCurrentDoc = FrameDocument();
    // The new layout view is created on the frame's document and that document's template.
    context.m_pNewDocTemplate = context.m_pCurrentDoc ? context.m_pCurrentDoc->GetDocTemplate() : nullptr;
    context.m_pCurrentFrame = this;
    context.m_pNewViewClass = RUNTIME_CLASS(CVellich_DesignLayoutView);
    const CString name = object ? object->GetName() : CString();
    CWnd* page = m_wndLayoutTab.AddTab(RUNTIME_CLASS(CVellich_DesignLayoutView), name, &context);
    if (!page)
        return;
    const int index = m_wndLayoutTab.GetTabCount() - 1;
    // The reference is taken only once the page exists; ClosePage or OnDestroy gives it back.
    subsystem->AddRef();
    m_wndLayoutTab.SetTabData(index, subsystem);
    // Entered first, so that the page's first update sizes and draws the inner sheet.
    ShowLayoutPage(index);
    page->SendMessage(WM_INITIALUPDATE);
}

void CChildFrame::ClosePage(int index)
{
    // The subsystem and the window are read before RemoveTab, which shifts the indices of the
    // later pages.
    ISubsystem* subsystem = LayoutPageSubsystem(index);
    LPCTSTR label = nullptr;
    BOOL selected = FALSE;
    CWnd* page = nullptr;
    void* data = nullptr;
    m_wndLayoutTab.GetTabInfo(index, label, selected, page, data);
    if (subsystem)
        subsystem->SetEntered(FALSE);
    int active = -1;
    // Only an active page hands the selection to the main layout; an inactive page is simply
    // removed.
    if (m_wndLayoutTab.GetActiveTab(active) && active == index) {
        // The main layout takes the page's place in the model as on the strip, whichever outer
        // tab is shown.
        m_wndLayoutTab.ActivateTab(0);
        SelectLayoutPage(SystemManagerOf(FrameDocument()), 0);
    }
    CWnd* shown = nullptr;
    if (m_wndLayoutTab.GetActiveTab(shown) && shown)
        shown->Invalidate();
    m_wndLayoutTab.RemoveTab(index);
    // Keeps m_nLastLayoutTab on the same page after the later pages shift down. For example, with
    // a last index of 3 and page 1 closed, it becomes 2.
    if (m_nLastLayoutTab > index)
        --m_nLastLayoutTab;
    if (page) {
        // The frame must not keep pointing at a destroyed view, so the shown layout view takes
        // over as the active one first.
        if (page == GetActiveView())
            SetActiveView(GetActiveDesignLayoutView(), FALSE);
        page->DestroyWindow();
    }
    if (subsystem)
        subsystem->Release();
}

BOOL CChildFrame::CloseSubsystemLayout(ISubsystem* subsystem)
{
    for (int index = 1; index < m_wndLayoutTab.GetTabCount(); ++index) {
        // A null subsystem matches no page, so the result is FALSE.
        if (subsystem && LayoutPageSubsystem(index) == subsystem) {
            ClosePage(index);
            return TRUE;
        }
    }
    return FALSE;
}

void CChildFrame::RenameSubsystemLayout(ISubsystem* subsystem)
{
    for (int index = 1; index < m_wndLayoutTab.GetTabCount(); ++index) {
        if (subsystem && LayoutPageSubsystem(index) == subsystem) {
            if (IExtObject* object = ExtObjectOf(subsystem))
                m_wndLayoutTab.RenameTab(index, object->GetName());
            return;
        }
    }
}

void CChildFrame::CloseStaleSubsystemLayouts()
{
    CDS_SystemManager* systemManager = SystemManagerOf(FrameDocument());
    if (!systemManager)
        return;
    // Walks from the last page down, so removing a page never shifts a page that has yet to be
    // checked; page 0 is never closed.
    for (int index = m_wndLayoutTab.GetTabCount() - 1; index >= 1; --index) {
        IExtObject* object = ExtObjectOf(LayoutPageSubsystem(index));
        // A page is closed when its subsystem's ID no longer resolves to an object; pages whose
        // subsystem lacks IExtObject are kept.
        if (object && systemManager->GetObjectFromID(object->GetID()) == nullptr)
            ClosePage(index);
    }
}

void CChildFrame::OnDestroy()
{
    // Pages still open at the end give their references back.
    for (int index = 1; index < m_wndLayoutTab.GetTabCount(); ++index) {
        if (ISubsystem* subsystem = LayoutPageSubsystem(index)) {
            // Clearing the tab data first means that any later lookup of this page finds no
            // subsystem to release a second time.
            m_wndLayoutTab.SetTabData(index, nullptr);
            subsystem->Release();
        }
    }
    SECWorksheet::OnDestroy();
}

// --- Tab selection and activation --------------------------------------------------------------

void CChildFrame::SelectLayoutPage(CDS_SystemManager* systemManager, int index)
{
    // The subsystem of the previously selected page, if that index is still on the strip, stops
    // being entered.
    if (m_nLastLayoutTab > 0 && m_nLastLayoutTab < m_wndLayoutTab.GetTabCount()) {
        if (ISubsystem* last = LayoutPageSubsystem(m_nLastLayoutTab))
            last->SetEntered(FALSE);
    }
    CDS_DesignVersion* current = systemManager ? systemManager->GetCurrentDesignVersion() : nullptr;
    // Choosing the main layout leaves the current design version with no entered subsystem.
    if (index == 0) {
        if (current)
            current->SetEnteredSubsystem(nullptr);
    } else if (ISubsystem* subsystem = LayoutPageSubsystem(index)) {
        subsystem->SetEntered(TRUE);
        IExtObject* object = ExtObjectOf(subsystem);
        // The design version that owns the subsystem's ID is made current before the subsystem is
        // entered in it; if there is no such version, only SetEntered(TRUE) takes effect.
        CDS_DesignVersion* owner = systemManager && object ? systemManager->GetDesignVersionFromID(object->GetID()) : nullptr;
        if (owner) {
            systemManager->ActivateDesignVersionPtr(owner);
            owner->SetEnteredSubsystem(dynamic_cast<CDS_Subsystem*>(subsystem));
        }
    }
    if (CVellich_DesignLayoutView* view = GetActiveDesignLayoutView()) {
        view->ClearSelection();
        // The view's selection is cleared and then the project browser refreshes its selection
        // marks to match.
        if (IProjectBrowserSink* browser = systemManager ? systemManager->GetProjectBrowser() : nullptr)
            browser->RefreshSelectionStates();
        view->Invalidate();
        SetActiveView(view, FALSE);
    }
    m_nLastLayoutTab = index;
}

LRESULT CChildFrame::OnTabSelected(WPARAM, LPARAM)
{
    CDS_SystemManager* systemManager = SystemManagerOf(FrameDocument());
    int outer = -1;
    m_wndTab.GetActiveTab(outer);
    int layoutPage = -1;
    if (outer == LayoutPage && m_wndLayoutTab.GetActiveTab(layoutPage))
        SelectLayoutPage(systemManager, layoutPage);
    // A page that is a view becomes the active one, so that the menus' commands (the spreads, the
    // printing) reach the page the user looks at and not the layout left behind.
    else if (auto* page = dynamic_cast<CView*>(OuterPageWindow(outer)))
        SetActiveView(page, FALSE);
    // The splitter panes are restored once, the first time the Views page is selected.
    if (outer == ViewsPage && !m_nSplitterRestored && m_pSplitterPage) {
        m_nSplitterRestored = 1;
        m_pSplitterPage->RestorePanes();
    }
    if (systemManager && systemManager->GetActiveLayout())
        systemManager->UpdateParameterGroupsForAction(ActiveLayoutID(*systemManager), UPDATE_ACTION_SHOWN, 0);
    return 1;
}

LRESULT CChildFrame::OnCommandHelp(WPARAM, LPARAM lParam)
{
    int outer = -1;
    if (!m_wndTab.GetActiveTab(outer))
        return 0;
    CWnd* page = OuterPageWindow(outer);
    // The Layout and Views pages are tab windows themselves: their shown page is the one meant.
    if (auto* tabs = dynamic_cast<SECTabWndBase*>(page)) {
        CWnd* inner = nullptr;
        if (tabs->GetActiveTab(inner))
            page = inner;
    }
    *reinterpret_cast<CWnd**>(lParam) = page;
    return page != nullptr ? 1 : 0;
}

void CChildFrame::OnChildActivate()
{
    SECWorksheet::OnChildActivate();
    // Activating a project window hides every calculation dialog and then tells the system manager
    // its layout is shown.
    auto* document = dynamic_cast<CVellich_DesignDoc*>(FrameDocument());
    if (auto* app = dynamic_cast<CVellich_DesignApp*>(AfxGetApp()))
        app->HideAllCalculationDialogs();
    CDS_SystemManager* systemManager = SystemManagerOf(FrameDocument());
    if (systemManager && document)
        systemManager->UpdateLayout(document, UPDATE_ACTION_SHOWN, 0);
    if (CVellich_DesignLayoutView* view = GetActiveDesignLayoutView())
        view->SetFocus();
}

// --- Graph view pages --------------------------------------------------------------------------

void CChildFrame::AddViewPage(CUIF_GraphView* page)
{
    // Pages are added at the head, so the list runs from the newest page to the oldest.
    m_ViewPages.AddHead(page);
}

void CChildFrame::OpenView(CDS_View* view)
{
    if (!view)
        return;
    auto* page = new CUIF_GraphView(&m_wndViewsTab);
    page->SetSystemManager(SystemManagerOf(FrameDocument()));
    page->SetView(view);
    // If creation fails, the page is deleted here because it has not yet entered the list that
    // owns it.
    if (!page->Create(IDD_GRAPH_VIEW, &m_wndViewsTab)) {
        delete page;
        return;
    }
    m_wndViewsTab.AddTab(page, view->GetName());
    m_wndTab.ActivateTab(ViewsPage);
    m_wndViewsTab.ActivateTab(page);
    AddViewPage(page);
    // The graphs are filled only after the page is on the strip and shown.
    page->FillGraphs();
}

void CChildFrame::ShowView(CDS_View* view)
{
    if (!IsViewsTabActive())
        m_wndTab.ActivateTab(ViewsPage);
    // Every page that shows the view is activated in turn, so the one left shown is the oldest
    // match.
    for (POSITION position = m_ViewPages.GetHeadPosition(); position != nullptr;) {
        CUIF_GraphView* page = m_ViewPages.GetNext(position);
        if (page->ShowsView(view))
            m_wndViewsTab.ActivateTab(page);
    }
}

void CChildFrame::SetSplitterPaneView(int pane, CDS_View* view)
{
    // Pane numbers outside 1 to 4 leave everything unchanged.
    if (pane < 1 || pane > 4)
        return;
    m_PaneViews.SetAt(static_cast<WORD>(pane), view);
    if (m_pSplitterPage) {
        // The pane is emptied before it gets the new view and is filled again.
        m_pSplitterPage->ClearPane(pane);
        m_pSplitterPage->SetPaneView(pane, view);
        m_pSplitterPage->FillPane(pane);
    }
}

CDS_View* CChildFrame::GetSplitterPaneView(int pane)
{
    void* shown = nullptr;
    return pane >= 1 && pane <= 4 && m_PaneViews.Lookup(static_cast<WORD>(pane), shown) ? static_cast<CDS_View*>(shown)
                                                                                         : nullptr;
}

BOOL CChildFrame::CloseViewPage(CDS_View* view)
{
    for (int pane = 1; pane <= 4; ++pane) {
        // A null view empties no pane.
        if (view && GetSplitterPaneView(pane) == view) {
            m_PaneViews.SetAt(static_cast<WORD>(pane), nullptr);
            if (m_pSplitterPage) {
                m_pSplitterPage->ClearPane(pane);
                m_pSplitterPage->SetPaneView(pane, nullptr);
            }
        }
    }
    for (POSITION position = m_ViewPages.GetHeadPosition(); position != nullptr;) {
        // The position of the current page is saved before GetNext moves past it, so RemoveAt can
        // drop that page; only the first matching page is deleted.
        const POSITION at = position;
        CUIF_GraphView* page = m_ViewPages.GetNext(position);
        if (!page->ShowsView(view))
            continue;
        m_wndViewsTab.RemoveTab(page);
        m_ViewPages.RemoveAt(at);
        page->DestroyWindow();
        delete page;
        return TRUE;
    }
    return FALSE;
}

void CChildFrame::RefreshView(CDS_View* view)
{
    for (POSITION position = m_ViewPages.GetHeadPosition(); position != nullptr;) {
        CUIF_GraphView* page = m_ViewPages.GetNext(position);
        if (page->ShowsView(view))
            page->RefreshGraphs();
    }
    // The splitter panes are checked only when the splitter page exists.
    for (int pane = 1; pane <= 4 && m_pSplitterPage; ++pane) {
        if (view && GetSplitterPaneView(pane) == view)
            m_pSplitterPage->RefreshPane(pane);
    }
}

void CChildFrame::UpdateViewTitle(CDS_View* view)
{
    for (POSITION position = m_ViewPages.GetHeadPosition(); position != nullptr;) {
        CUIF_GraphView* page = m_ViewPages.GetNext(position);
        if (page->ShowsView(view))
            m_wndViewsTab.RenameTab(page, view->GetName());
    }
    for (int pane = 1; pane <= 4 && m_pSplitterPage; ++pane) {
        if (view && GetSplitterPaneView(pane) == view)
            m_pSplitterPage->SetPaneTitle(pane, view->GetName());
    }
}

void CChildFrame::RemoveGraphFromViews(CDS_View* view, DWORD graphId)
{
    for (POSITION position = m_ViewPages.GetHeadPosition(); position != nullptr;) {
        CUIF_GraphView* page = m_ViewPages.GetNext(position);
        if (page->ShowsView(view))
            page->RemoveGraph(graphId);
    }
    for (int pane = 1; pane <= 4 && m_pSplitterPage; ++pane) {
        if (view && GetSplitterPaneView(pane) == view)
            m_pSplitterPage->RemovePaneGraph(pane, graphId);
    }
}

void CChildFrame::RefreshAllViews()
{
    // Only asks for a refresh; m_viewsRefresh later runs RefreshAllViewsNow.
    m_viewsRefresh.Request();
}

void CChildFrame::RefreshAllViewsNow()
{
    if (m_pSplitterPage)
        m_pSplitterPage->RefreshAllPanes();
    for (POSITION position = m_ViewPages.GetHeadPosition(); position != nullptr;)
        m_ViewPages.GetNext(position)->RefreshGraphs();
}

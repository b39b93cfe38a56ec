/*
 * Creates the bar's tab window and its six tree pages, then passes every refill, notice, selection
 * and change-set call on to the pages. OnCreate walks kPageWindows to create each page as a child
 * of the tab window and gives a tab only to rows that carry a tab title. Each fan-out method walks
 * one of the fixed order lists and reaches the pages through the virtual PageAt, so an override of
 * PageAt redirects every call. BeginChangeSet and EndChangeSet are the only calls that reach all
 * six pages, the Parameters page included.
 */
#include "browser/CUI_ProjectBrowser.h"

#include "browser/BrowserPictures.h"
#include "model/CDS_SystemManager.h"
#include "platform/qt/Document.h"

#include <initializer_list>

IMPLEMENT_DYNAMIC(CUI_ProjectBrowser, SECControlBar)

namespace {

using Page = CUI_ProjectBrowser::Page;

// The orders in which each operation reaches the pages.
constexpr std::initializer_list<Page> kRefillOrder = {Page::LayoutPage, Page::ResultsPage, Page::GraphsPage,
                                                      Page::OptimizationsPage, Page::ViewsPage};
// Added, removed and renamed notices and ClearPages use this order; it differs from the refill
// order only in putting the Views page before the Optimizations page. Neither list holds the
// Parameters page.
constexpr std::initializer_list<Page> kNotifyOrder = {Page::LayoutPage, Page::ResultsPage, Page::GraphsPage,
                                                      Page::ViewsPage, Page::OptimizationsPage};
// Only the Layout, Results and Graphs pages take part in SelectObject; the other pages keep their
// selection.
constexpr std::initializer_list<Page> kSelectOrder = {Page::LayoutPage, Page::ResultsPage, Page::GraphsPage};
// ClearSelectionStates leaves the Views and Parameters pages as they are.
constexpr std::initializer_list<Page> kClearSelectionOrder = {Page::LayoutPage, Page::ResultsPage, Page::GraphsPage,
                                                              Page::OptimizationsPage};

// One row of page creation: which member it is, its control identifier, the tree extended style
// set before creation, and a tab title and icon, or null and 0 for a page that gets no tab.
struct PageWindow {
    Page page;
    UINT id;
    DWORD exStyle;
    const char* tab;
    UINT icon;
};

// Rows are created in this order, so the strip reads Layout, Results, Graphs, Views,
// Optimizations; the Parameters row creates its page without adding a tab.
constexpr PageWindow kPageWindows[] = {
    {Page::LayoutPage, CUI_ProjectBrowser::IDC_LAYOUT_PAGE, CUI_ProjectBrowser::kLayoutPagesExStyle, "Layout",
     CUI_ProjectBrowser::IDI_LAYOUT_TAB},
    {Page::ParametersPage, CUI_ProjectBrowser::IDC_PARAMETERS_PAGE, CUI_ProjectBrowser::kLayoutPagesExStyle, nullptr, 0},
    {Page::ResultsPage, CUI_ProjectBrowser::IDC_RESULTS_PAGE, CUI_ProjectBrowser::kResultPagesExStyle, "Results",
     CUI_ProjectBrowser::IDI_RESULTS_TAB},
    {Page::GraphsPage, CUI_ProjectBrowser::IDC_GRAPHS_PAGE, CUI_ProjectBrowser::kResultPagesExStyle, "Graphs",
     CUI_ProjectBrowser::IDI_GRAPHS_TAB},
    {Page::ViewsPage, CUI_ProjectBrowser::IDC_VIEWS_PAGE, CUI_ProjectBrowser::kResultPagesExStyle, "Views",
     CUI_ProjectBrowser::IDI_VIEWS_TAB},
    {Page::OptimizationsPage, CUI_ProjectBrowser::IDC_OPTIMIZATIONS_PAGE, CUI_ProjectBrowser::kResultPagesExStyle,
     "Optimizations", CUI_ProjectBrowser::IDI_OPTIMIZATIONS_TAB},
};

} // namespace

CUI_ProjectBrowser::CUI_ProjectBrowser() = default;

CUI_ProjectBrowser::~CUI_ProjectBrowser() = default;

// OptimizationsPage and the PageCount sentinel both fall through to the Optimizations page, as
// does any value no case names, so every call yields a valid reference.
CUI_TreePrPage& CUI_ProjectBrowser::PageAt(Page page)
{
    switch (page) {
    case LayoutPage:
        return m_LayoutPage;
    case ParametersPage:
        return m_ParametersPage;
    case ResultsPage:
        return m_ResultsPage;
    case GraphsPage:
        return m_GraphsPage;
    case ViewsPage:
        return m_ViewsPage;
    case OptimizationsPage:
    case PageCount:
        break;
    }
    return m_OptimizationsPage;
}

int CUI_ProjectBrowser::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (SECControlBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Every page is a child of the tab window, so it must exist before the loop; failing to create
    // it, or any page, fails the bar's creation with -1.
    if (!m_wndTab.Create(this, WS_CHILD | WS_VISIBLE | TWS_TABS_ON_BOTTOM, IDC_TAB_WINDOW))
        return -1;
    m_wndTab.SetTabStyle(TWS_TABS_ON_LEFT);
    for (const PageWindow& window : kPageWindows) {
        CUI_TreePrPage& page = PageAt(window.page);
        // Each row's extended style is applied before Create, for pages with and without a tab
        // alike.
        page.ModifyTreeExStyle(0, window.exStyle);
        if (!page.Create(kPageStyle, CRect(), &m_wndTab, window.id))
            return -1;
        // kPageStyle lacks WS_VISIBLE, so a page that is never added to the strip stays a hidden
        // child.
        if (window.tab == nullptr)
            continue;
        m_wndTab.AddTab(&page, window.tab);
        // The tab just added is the last one, so its index is the count minus one.
        m_wndTab.SetTabIcon(m_wndTab.GetTabCount() - 1, vell::LoadBrowserTabIcon(window.icon));
    }
    // Index 0 is the Layout tab, the first row that has a title.
    m_wndTab.ActivateTab(0);
    return 0;
}

void CUI_ProjectBrowser::OnSize(UINT nType, int cx, int cy)
{
    CRect inside;
    GetInsideRect(inside);
    // The tab window is moved only once its handle exists; until then only the base class handles
    // the size.
    if (m_wndTab.GetSafeHwnd() != nullptr)
        m_wndTab.SetWindowPos(nullptr, inside.left, inside.top, inside.Width(), inside.Height(),
                              SWP_NOZORDER | SWP_NOACTIVATE);
    SECControlBar::OnSize(nType, cx, cy);
}

// ---- Fan-out ------------------------------------------------------------------------------------

void CUI_ProjectBrowser::RefillPages(CDocument* pDoc)
{
    for (const Page page : kRefillOrder)
        PageAt(page).Refill(pDoc);
}

void CUI_ProjectBrowser::OnObjectAdded(DWORD id, CDS_SystemManager* systemManager)
{
    for (const Page page : kNotifyOrder)
        PageAt(page).OnObjectAdded(id, systemManager);
}

void CUI_ProjectBrowser::OnObjectRemoved(DWORD id, CDS_SystemManager* systemManager)
{
    for (const Page page : kNotifyOrder)
        PageAt(page).OnObjectRemoved(id, systemManager);
}

void CUI_ProjectBrowser::OnObjectRenamed(DWORD id, CDS_SystemManager* systemManager)
{
    for (const Page page : kNotifyOrder)
        PageAt(page).OnObjectRenamed(id, systemManager);
}

void CUI_ProjectBrowser::SelectObject(DWORD id)
{
    for (const Page page : kSelectOrder)
        PageAt(page).SelectObject(id);
}

void CUI_ProjectBrowser::BeginChangeSet()
{
    // Walks every enumerator below PageCount, so every page, the hidden one too, holds its rows'
    // changes back; EndChangeSet must then reach the same pages for their change sets to end.
    for (int page = 0; page < PageCount; ++page)
        PageAt(static_cast<Page>(page)).BeginChanges();
}

void CUI_ProjectBrowser::EndChangeSet()
{
    for (int page = 0; page < PageCount; ++page)
        PageAt(static_cast<Page>(page)).EndChanges();
}

void CUI_ProjectBrowser::ClearSelectionStates()
{
    for (const Page page : kClearSelectionOrder)
        PageAt(page).ClearSelectionStates();
}

void CUI_ProjectBrowser::ClearPages()
{
    for (const Page page : kNotifyOrder)
        PageAt(page).ClearPage();
}

void CUI_ProjectBrowser::RefillPages(ISystemManagerDocument* document)
{
    // A null document stays null through the cast, and the pages' fill then takes the active
    // project.
    RefillPages(CUI_TreePrPage::DocumentOf(document));
}

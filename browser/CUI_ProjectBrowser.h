// The "Project Browser" docking bar: owns the six tree pages and a tab window with a vertical strip
// on the left that switches between five of them (Layout, Results, Graphs, Views, Optimizations).
// The Parameters page is a hidden child without a tab that the bar never fills or notifies. Every
// change of the project reaches the bar through the system manager and is passed on, unchanged and
// in a fixed page order, to the pages.
#pragma once

#include "browser/CUI_GraphsPrPage.h"
#include "browser/CUI_LayoutPrPage.h"
#include "browser/CUI_OptimizationsPrPage.h"
#include "browser/CUI_ParametersPrPage.h"
#include "browser/CUI_ResultsPrPage.h"
#include "browser/CUI_TreePrPage.h"
#include "browser/CUI_ViewPrPage.h"
#include "model/UserInterfaceSinks.h"
#include "platform/qt/SEC3DTabWnd.h"
#include "platform/qt/SECControlBar.h"

class CDocument;

class CUI_ProjectBrowser : public SECControlBar, public IProjectBrowserSink {
    DECLARE_DYNAMIC(CUI_ProjectBrowser)
public:
    // Tree control identifiers of the pages (0x6A is not used) and the tab window's.
    static constexpr UINT IDC_LAYOUT_PAGE = 0x66;
    static constexpr UINT IDC_PARAMETERS_PAGE = 0x67;
    static constexpr UINT IDC_RESULTS_PAGE = 0x68;
    static constexpr UINT IDC_GRAPHS_PAGE = 0x69;
    static constexpr UINT IDC_VIEWS_PAGE = 0x6B;
    static constexpr UINT IDC_OPTIMIZATIONS_PAGE = 0x6C;
    static constexpr UINT IDC_TAB_WINDOW = 0xE900;
    // The tabs' icon resources.
    static constexpr UINT IDI_LAYOUT_TAB = 157;
    static constexpr UINT IDI_RESULTS_TAB = 161;
    static constexpr UINT IDI_GRAPHS_TAB = 158;
    static constexpr UINT IDI_VIEWS_TAB = 160;
    static constexpr UINT IDI_OPTIMIZATIONS_TAB = 163;
    // The pages' window styles, and the tree kit's extended styles of the two groups of pages.
    static constexpr DWORD kPageStyle =
        WS_CHILD | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_DISABLEDRAGDROP | TVS_SHOWSELALWAYS;
    static constexpr DWORD kLayoutPagesExStyle = 0x00900000;
    static constexpr DWORD kResultPagesExStyle = 0x02900000;

    // The pages in member order.
    enum Page { LayoutPage, ParametersPage, ResultsPage, GraphsPage, ViewsPage, OptimizationsPage, PageCount };

    CUI_ProjectBrowser();
    ~CUI_ProjectBrowser() override;

    // Fan-out to the pages. A null document or system manager is passed on as null.
    void RefillPages(CDocument* pDoc);
    void ClearSelectionStates();

    // IProjectBrowserSink
    void OnObjectAdded(DWORD id, CDS_SystemManager* systemManager) override;
    void OnObjectRenamed(DWORD id, CDS_SystemManager* systemManager) override;
    void OnObjectRemoved(DWORD id, CDS_SystemManager* systemManager) override;
    void RefillPages(ISystemManagerDocument* document) override;
    void ClearPages() override;
    void SelectObject(DWORD id) override;
    void RefreshSelectionStates() override { ClearSelectionStates(); }
    // Every page holds its rows' changes back for the set.
    void BeginChangeSet() override;
    void EndChangeSet() override;
    // The pages serve the project they were last filled with (the Layout page is filled with every
    // refill).
    BOOL Serves(CDS_SystemManager* systemManager) override { return m_LayoutPage.Serves(systemManager) ? TRUE : FALSE; }

    CUI_LayoutPrPage& GetLayoutPage() { return m_LayoutPage; }
    CUI_ParametersPrPage& GetParametersPage() { return m_ParametersPage; }
    CUI_ResultsPrPage& GetResultsPage() { return m_ResultsPage; }
    CUI_GraphsPrPage& GetGraphsPage() { return m_GraphsPage; }
    CUI_ViewPrPage& GetViewsPage() { return m_ViewsPage; }
    CUI_OptimizationsPrPage& GetOptimizationsPage() { return m_OptimizationsPage; }
    SEC3DTabWnd& GetTabWnd() { return m_wndTab; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    // The page the fan-out reaches at that place; the bar's own members.
    virtual CUI_TreePrPage& PageAt(Page page);

private:
    CUI_LayoutPrPage m_LayoutPage;
    CUI_ParametersPrPage m_ParametersPage;
    CUI_ResultsPrPage m_ResultsPage;
    CUI_GraphsPrPage m_GraphsPage;
    CUI_ViewPrPage m_ViewsPage;
    CUI_OptimizationsPrPage m_OptimizationsPage;
    SEC3DTabWnd m_wndTab;
};

// The project window: an MDI child of the workbook with the project menu 130. Its client area is a
// tab window of five pages: the layout (itself a tab window with the main layout and one page per
// opened subsystem), the parameter sweeps, the graph views (the splitter page and one page per
// opened view), the results and the report. The frame keeps the design version's entered subsystem
// in step with the selected layout page.
#pragma once

#include "browser/ISplitterPaneFrame.h"
#include "browser/TabPageIcons.h"
#include "model/UserInterfaceSinks.h"
#include "platform/base/CMap.h"
#include "platform/base/CTypedPtrList.h"
#include "platform/qt/CoalescedCall.h"
#include "platform/qt/SEC3DTabWnd.h"
#include "platform/qt/SECTabWnd.h"
#include "platform/qt/Workbook.h"

class CDocument;
class CDS_SystemManager;
class CUIF_GraphView;
class CUIF_SplitterGraphView;
class CVellich_DesignLayoutView;

class CChildFrame : public SECWorksheet, public IChildFrameSink, public ISplitterPaneFrame {
    DECLARE_DYNCREATE(CChildFrame)
public:
    // The outer pages.
    enum OuterPage { LayoutPage = 0, ParameterSweepsPage = 1, ViewsPage = 2, ResultsPage = 3, ReportPage = 4 };

    CChildFrame();
    ~CChildFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    // Every page view gets its first update, not only the pane window.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) override;

    // IChildFrameSink
    BOOL IsLayoutTabActive() override { return IsOuterPageActive(LayoutPage); }
    BOOL IsParameterSweepsTabActive() override { return IsOuterPageActive(ParameterSweepsPage); }
    BOOL IsViewsTabActive() { return IsOuterPageActive(ViewsPage); }
    ISweepPageSink* GetParameterSweepsView() override;
    IResultsPageSink* GetResultsView() override;
    IReportPageSink* GetReportView() override;
    ILayoutViewSink* GetActiveLayoutView() override;
    // The splitter panes and the view pages redraw their graphs once on the next turn of the event
    // loop, however many notices ask for it before then.
    void RefreshAllViews() override;
    void OpenView(CDS_View* view) override;
    void CloseView(CDS_View* view) override { CloseViewPage(view); }
    // Empties the splitter panes that show the view and deletes its first page; TRUE when a page went.
    BOOL CloseViewPage(CDS_View* view);
    void UpdateViewTitle(CDS_View* view) override;
    void RefreshView(CDS_View* view) override;
    void ShowView(CDS_View* view) override;
    void RemoveGraphFromViews(CDS_View* view, DWORD graphId) override;
    void RenameSubsystemLayout(ISubsystem* subsystem) override;
    void ShowMainLayout() override;
    BOOL CloseSubsystemLayout(ISubsystem* subsystem) override;

    // The program's switches of page take the path of the user's click on the tab (OnTabSelected),
    // so that the page shown and the subsystem the model edits and calculates never disagree.
    void ShowLayoutTab();
    void ShowViewsTab();
    // The layout view of the active layout page, or null.
    CVellich_DesignLayoutView* GetActiveDesignLayoutView();

    // Brings the subsystem's layout page forward, made on first use. The page holds a reference on
    // the subsystem until it is closed, so an undo record that releases the subsystem meanwhile
    // leaves it alive for the close.
    void OpenSubsystemLayout(ISubsystem* subsystem);
    // Closes every subsystem page whose subsystem the project no longer holds (after Undo and Redo).
    void CloseStaleSubsystemLayouts();

    // Pane 1 to 4 of the splitter page shows the view (null: nothing); other numbers do nothing.
    void SetSplitterPaneView(int pane, CDS_View* view) override;
    CDS_View* GetSplitterPaneView(int pane);

    // Puts a page at the head of the graph page list, which owns it.
    void AddViewPage(CUIF_GraphView* page);

    // The tab windows and the splitter page, for the windows that reach into the pages.
    SEC3DTabWnd& GetOuterTabWnd() { return m_wndTab; }
    SECTabWnd& GetLayoutTabWnd() { return m_wndLayoutTab; }
    SECTabWnd& GetViewsTabWnd() { return m_wndViewsTab; }
    CUIF_SplitterGraphView* GetSplitterPage() { return m_pSplitterPage; }
    BOOL IsSplitterRestored() const { return m_nSplitterRestored != 0; }

protected:
    // The tab-selected notice of the three tab windows.
    LRESULT OnTabSelected(WPARAM wParam, LPARAM lParam);
    // The help explains the project window by the page its tabs show.
    LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    void OnChildActivate() override;
    void OnDestroy() override;

    DECLARE_MESSAGE_MAP()

private:
    void RefreshAllViewsNow();
    BOOL IsOuterPageActive(int page) const;
    CWnd* OuterPageWindow(int page) const;
    ISubsystem* LayoutPageSubsystem(int index) const;
    // Tells the subsystem it is not edited, takes its page away and drops the page's reference.
    void ClosePage(int index);
    void SelectLayoutPage(CDS_SystemManager* systemManager, int index);
    // Brings the Layout tab and its page `index` forward as a click does.
    void ShowLayoutPage(int index);
    CDocument* FrameDocument();
    // The system manager of a project's document; null for any other document and for none.
    static CDS_SystemManager* SystemManagerOf(CDocument* document);

    SEC3DTabWnd m_wndTab;
    SECTabWnd m_wndViewsTab;
    SECTabWnd m_wndLayoutTab;
    // Owned by the frame; a pointer so the stand-in's header stays out of this one.
    CUIF_SplitterGraphView* m_pSplitterPage = nullptr;
    CTypedPtrList<CPtrList, CUIF_GraphView*> m_ViewPages;
    int m_nLastLayoutTab = 0;
    int m_nSplitterRestored = 0;
    CMapWordToPtr m_PaneViews;
    vell::CoalescedCall m_viewsRefresh{[this] { RefreshAllViewsNow(); }};
};

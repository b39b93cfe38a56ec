// The graph pages of a project window and the quick view: forms that each hold 2D graph controls
// and fill them with the graphs of a user view, of a pane's view or of a picked set.
#pragma once

#include "browser/CVELL2dGraphControl.h"
#include "platform/base/CMap.h"
#include "platform/qt/Dialog.h"

#include <memory>

class CDS_SystemManager;
class CDS_View;
class CUI_WndFlexResize;

// Dialog templates of the graph pages.
inline constexpr UINT IDD_GRAPH_VIEW = 101;
inline constexpr UINT IDD_QUICK_GRAPHS_VIEW = 158;
inline constexpr UINT IDD_SPLITTER_GRAPH_VIEW = 307;
inline constexpr UINT IDC_GRAPH_CONTROL = 1036;

// A tab page showing the graphs of one view.
class CUIF_GraphView : public CDialog {
public:
    explicit CUIF_GraphView(CWnd* pParent = nullptr);
    ~CUIF_GraphView() override;

    // The project whose graphs the page shows, handed by the project window that makes the page;
    // a page made on its own shows the active project's.
    void SetSystemManager(CDS_SystemManager* systemManager) { m_pSystemManager = systemManager; }
    void SetView(CDS_View* pView) { m_pView = pView; }
    CDS_View* GetView() const { return m_pView; }
    // Requires a view.
    DWORD GetViewID() const;
    BOOL ShowsView(const CDS_View* view) const { return view != nullptr && view == m_pView; }

    void FillGraphs();
    void RefreshGraphs();
    void RemoveGraph(DWORD graphID);

    CVellich_DesignGraphView& GetControl() { return m_wndGraph; }

    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CUI_WndFlexResize> m_pResize;
    CVellich_DesignGraphView m_wndGraph;
    CDS_View* m_pView = nullptr;
    CDS_SystemManager* m_pSystemManager = nullptr;
};

// The "Splitter View" page: four panes in a 2 x 2 splitter whose bars the user drags, each pane
// showing the view recorded for it in the project.
class CUIF_SplitterGraphView : public CDialog {
public:
    static constexpr int PaneCount = 4;

    explicit CUIF_SplitterGraphView(CWnd* pParent = nullptr);
    ~CUIF_SplitterGraphView() override;

    // The project whose graphs the page shows, handed by the project window that makes the page;
    // a page made on its own shows the active project's.
    void SetSystemManager(CDS_SystemManager* systemManager) { m_pSystemManager = systemManager; }

    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy) override;

    void ClearPane(int pane);
    void SetPaneView(int pane, CDS_View* view);
    CDS_View* GetPaneView(int pane) const;
    DWORD GetPaneViewID(int pane) const;
    void FillPane(int pane);
    void RefreshPane(int pane);
    void RefreshAllPanes();
    void RemovePaneGraph(int pane, DWORD graphID);
    void SetPaneTitle(int pane, LPCTSTR title);
    // Puts the recorded views back into their panes, through the active child frame.
    void RestorePanes();

    // Pane 1 to 4, or null.
    CVellich_DesignGraphView* GetPaneControl(int pane);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Puts the four panes into the splitter, which then covers the client area.
    virtual void InitLayout();
    DECLARE_MESSAGE_MAP()

private:
    struct Splitter;

    static bool IsPane(int pane) { return pane >= 1 && pane <= PaneCount; }
    void Fill(int pane, bool refresh);

    CVellich_DesignGraphView m_wndPane[PaneCount];
    // Null until the layout is built.
    std::unique_ptr<Splitter> m_pSplitter;
    CDS_SystemManager* m_pSystemManager = nullptr;
};

// The modal quick view of a few graphs picked in the browser.
class CUID_QuickGraphsView : public CDialog {
public:
    explicit CUID_QuickGraphsView(CWnd* pParent = nullptr);
    ~CUID_QuickGraphsView() override;

    // The project the graphs belong to, handed by the page that opens the view; a view opened
    // without one shows the active project's.
    void SetSystemManager(CDS_SystemManager* systemManager) { m_pSystemManager = systemManager; }
    void AddGraph(DWORD id) { m_GraphIds.SetAt(id, id); }
    void SetCaption(const CString& caption) { m_strCaption = caption; }
    DWORD GetNextGraphID(POSITION& position) const;
    POSITION GetStartPosition() const { return m_GraphIds.GetStartPosition(); }

    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void FillGraph();

    CVellich_DesignGraphView& GetControl() { return m_wndGraph; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()

private:
    CMap<DWORD, DWORD, DWORD, DWORD> m_GraphIds{10};
    std::unique_ptr<CUI_WndFlexResize> m_pResize;
    CString m_strCaption;
    CVellich_DesignGraphView m_wndGraph;
    CDS_SystemManager* m_pSystemManager = nullptr;
};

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

// A form whose one graph control fills it and keeps filling it as the form is resized.
class SingleGraphForm : public CDialog {
public:
    SingleGraphForm(UINT nIDTemplate, CWnd* pParent);
    ~SingleGraphForm() override;

    // The project whose graphs the form shows, handed by whoever makes it; a form made without one
    // shows the active project's.
    void SetSystemManager(CDS_SystemManager* systemManager) { m_pSystemManager = systemManager; }
    CVellich_DesignGraphView& GetControl() { return m_wndGraph; }

    void OnSize(UINT nType, int cx, int cy) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // From the start on the control covers the form; the keeper needs the control's own window,
    // which the exchange makes.
    void FitGraphToForm();

    DECLARE_MESSAGE_MAP()

private:
    // Made after the control's window and gone after it.
    std::unique_ptr<CUI_WndFlexResize> m_pResize;

protected:
    CVellich_DesignGraphView m_wndGraph;
    CDS_SystemManager* m_pSystemManager = nullptr;
};

// A tab page showing the graphs of one view.
class CUIF_GraphView : public SingleGraphForm {
public:
    explicit CUIF_GraphView(CWnd* pParent = nullptr);
    ~CUIF_GraphView() override;

    void SetView(CDS_View* pView) { m_pView = pView; }
    CDS_View* GetView() const { return m_pView; }
    // Requires a view.
    DWORD GetViewID() const;
    BOOL ShowsView(const CDS_View* view) const { return view != nullptr && view == m_pView; }

    void FillGraphs();
    void RefreshGraphs();
    void RemoveGraph(DWORD graphID);

    BOOL OnInitDialog() override;

private:
    CDS_View* m_pView = nullptr;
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
class CUID_QuickGraphsView : public SingleGraphForm {
public:
    explicit CUID_QuickGraphsView(CWnd* pParent = nullptr);
    ~CUID_QuickGraphsView() override;

    void AddGraph(DWORD id) { m_GraphIds.SetAt(id, id); }
    void SetCaption(const CString& caption) { m_strCaption = caption; }
    DWORD GetNextGraphID(POSITION& position) const;
    POSITION GetStartPosition() const { return m_GraphIds.GetStartPosition(); }

    BOOL OnInitDialog() override;
    void FillGraph();

private:
    CMap<DWORD, DWORD, DWORD, DWORD> m_GraphIds{10};
    CString m_strCaption;
};

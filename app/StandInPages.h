// The project window's pages that belong to the results and graphs side of the program: the
// parameter sweeps grid, the results grid, the report, the splitter page with its four graph panes
// and the graph view pages. Until those windows are built they are empty windows under their own
// class names, so the child frame makes them by run-time class as it will make the real ones, and
// the design model's calls on the pages land on no-ops.
#pragma once

#include "model/UserInterfaceSinks.h"
#include "platform/qt/View.h"

class CDS_View;

// Dialog templates of the graph pages.
inline constexpr UINT IDD_SPLITTER_GRAPH_VIEW = 307;
inline constexpr UINT IDD_GRAPH_VIEW = 101;

// A view that shows nothing yet.
class CEmptyPageView : public CView {
    DECLARE_DYNAMIC(CEmptyPageView)
public:
    void OnDraw(CDC* pDC) override;
};

class CVellich_DesignIterGridView : public CEmptyPageView, public ISweepPageSink {
    DECLARE_DYNCREATE(CVellich_DesignIterGridView)
public:
    void Refill() override {}
    void AddParameterID(DWORD) override {}
    void RemoveParameterIDs(DWORD) override {}
    void AddSweptParameters(IExtObject*) override {}
    void AddSweptParametersDeep(IExtObject*) override {}
    void SetIteration(int) override {}
    void ReloadCurrentCell() override {}
};

class CVellich_DesignResultGridView : public CEmptyPageView, public IResultsPageSink {
    DECLARE_DYNCREATE(CVellich_DesignResultGridView)
public:
    void Refill() override {}
    void AddResultID(DWORD) override {}
    void RemoveResultIDs(DWORD) override {}
    void SetIteration(int) override {}
};

class CVellich_DesignStatisticView : public CEmptyPageView, public IReportPageSink {
    DECLARE_DYNCREATE(CVellich_DesignStatisticView)
public:
    void UpdateReport() override {}
};

// The "Splitter View" page: four graph panes whose graphs the document's splitter record keeps.
class CUIF_SplitterGraphView : public CWnd {
    DECLARE_DYNCREATE(CUIF_SplitterGraphView)
public:
    // The page as a hidden child of the views tab window.
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd);
    using CWnd::Create;
    // Fills the panes from the record; the times it was asked, for the frame's once-only rule.
    void RestorePanes() { ++m_nRestoreCount; }
    int GetRestoreCount() const { return m_nRestoreCount; }
    // Pane 1 to 4 shows the view's graphs (the pane's own filling comes with the graph panes), or
    // nothing; other pane numbers do nothing.
    void FillPane(int pane, CDS_View* view)
    {
        if (pane >= 1 && pane <= 4)
            m_pPaneView[pane - 1] = view;
    }
    void EmptyPane(int pane) { FillPane(pane, nullptr); }
    CDS_View* GetPaneView(int pane) const { return pane >= 1 && pane <= 4 ? m_pPaneView[pane - 1] : nullptr; }

private:
    int m_nRestoreCount = 0;
    CDS_View* m_pPaneView[4] = {};
};

// A page that shows the graphs of one view.
class CUIF_GraphView : public CWnd {
    DECLARE_DYNCREATE(CUIF_GraphView)
public:
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd, CDS_View* view);
    using CWnd::Create;
    CDS_View* GetView() const { return m_pView; }
    BOOL ShowsView(const CDS_View* view) const { return view != nullptr && view == m_pView; }

private:
    CDS_View* m_pView = nullptr;
};

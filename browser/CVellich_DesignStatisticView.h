// The "Report" tab of a project window: a read-only cost report of the whole project, a title and
// then for each design version its name, its number of sweep iterations, the cost of each object of
// its layout and the total.
#pragma once

#include "browser/GridPageWindow.h"
#include "model/UserInterfaceSinks.h"
#include "platform/qt/CoalescedCall.h"

class CCmdUI;
class CDS_DesignVersion;

class CVellich_DesignStatisticView : public GridPageView, public IReportPageSink {
    DECLARE_DYNCREATE(CVellich_DesignStatisticView)
public:
    // The pink of the "Total Cost" rows.
    static constexpr COLORREF kTotalInterior = RGB(255, 236, 236);

    CVellich_DesignStatisticView();
    ~CVellich_DesignStatisticView() override;

    // IReportPageSink. The report is rebuilt once on the next turn of the event loop, however many
    // notices ask for it before then.
    void UpdateReport() override;

    // The report is never pasted into.
    virtual BOOL IsPasteAllowed(int reserved);

    // The table, also before the window exists.
    CGXGridCore& Grid() { return m_wndGrid; }

    void OnInitialUpdate() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnUpdateEditCommand(CCmdUI* pCmdUI);

protected:
    DECLARE_MESSAGE_MAP()

private:
    // The table in the view: undo, redo, cut and paste do nothing; copy stays the grid's.
    class GridWindow : public CGXGridWnd {
    public:
        explicit GridWindow(CVellich_DesignStatisticView& view) : m_view(view) {}
        BOOL Undo() override { return FALSE; }
        BOOL Redo() override { return FALSE; }
        BOOL Cut() override { return FALSE; }
        BOOL CutRange(const CGXRange&) override { return FALSE; }
        BOOL Paste() override { return m_view.IsPasteAllowed(0) ? CGXGridWnd::Paste() : FALSE; }
        BOOL PasteTextFromClipboard(const CGXRange& range) override
        {
            return m_view.IsPasteAllowed(0) ? CGXGridWnd::PasteTextFromClipboard(range) : FALSE;
        }

    private:
        CVellich_DesignStatisticView& m_view;
    };

    CGXGridWnd& PageGrid() override { return m_wndGrid; }
    void UpdateReportNow();
    // Sets one design version's block from row `first`; answers the first row after it.
    ROWCOL SetDesignVersionBlock(ROWCOL first, CDS_DesignVersion& designVersion);
    void SetSeparatorRow(ROWCOL row, LPCTSTR text);

    int m_bSkipNextResize = 1;
    GridWindow m_wndGrid{*this};
    vell::CoalescedCall m_report{[this] { UpdateReportNow(); }};
};

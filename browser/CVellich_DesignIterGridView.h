// The "Parameter Sweeps" tab of a project window: the sweep table of the current design version, one
// column per swept parameter and one row per sweep iteration. Every edit, paste and spread is written
// into the parameter at once and announced through the system manager.
#pragma once

#include "browser/Commands.h"
#include "browser/GridPageWindow.h"
#include "browser/ShownIdSet.h"
#include "model/UserInterfaceSinks.h"
#include "platform/base/CMap.h"
#include "platform/qt/CoalescedCall.h"

class CDS_Layout;
class CDS_SystemManager;
struct IExtObject;
struct IParameter;

class CVellich_DesignIterGridView : public GridPageView, public ISweepPageSink {
    DECLARE_DYNCREATE(CVellich_DesignIterGridView)
public:
    // Commands of the "Sweep Iteration Spread" submenu and the standard tool bar.
    // UpdateParameter targets: every page but this one after an edit; the last and the other cells of
    // a paste; a spread.
    static constexpr LONG kEditTargets = 0x8004;
    static constexpr LONG kPasteLastTargets = 0x14a;
    static constexpr LONG kPasteTargets = 2;
    static constexpr LONG kSpreadTargets = 1;
    static constexpr LONG kActionChanged = 2;

    CVellich_DesignIterGridView();
    ~CVellich_DesignIterGridView() override;

    // ISweepPageSink. The table is rebuilt once on the next turn of the event loop, however many
    // notices ask for it before then.
    void Refill() override;
    void AddParameterID(DWORD parameterId) override { AddShownID(parameterId); }
    void RemoveParameterIDs(DWORD id) override;
    void AddSweptParameters(IExtObject* object) override;
    void AddSweptParametersDeep(IExtObject* object) override;
    void SetIteration(int value) override { SetIterationCount(value); }
    void ReloadCurrentCell() override;

    // The number of shown identifiers afterwards.
    int AddShownID(DWORD id) { return m_ShownParameters.Add(id); }
    void SetIterationCount(int count) { m_nIterationCount = count; }
    int GetIterationCount() const { return m_nIterationCount; }
    BOOL IsParameterShown(DWORD id) const { return m_ShownParameters.Contains(id); }
    int CountShownParametersOfDesignVersion(DWORD designVersionId) const
    {
        return m_ShownParameters.CountOfDesignVersion(designVersionId);
    }
    void CollectSweptParameters();
    DWORD GetColumnParameterID(ROWCOL column) const;

    // The grid's hooks: an edited cell is left (FALSE keeps it in editing), cells were pasted.
    BOOL ValidateEditedCell(ROWCOL row, ROWCOL column);
    BOOL PasteCells(const CGXRange& pasted);
    // Writes a cell's text into the parameter's iteration (row - 2) and notifies; FALSE when refused.
    BOOL CommitCellText(ROWCOL row, ROWCOL column, const CString& text);

    // Lenient checks of typed numbers: an integer text may hold blanks and minus signs anywhere.
    static BOOL IsIntegerText(const CString& text);
    static BOOL IsDoubleText(const CString& text);

    void OnSpreadLinear();
    void OnSpreadOneMinusLog();
    void OnSpreadLog();
    void OnFilePrint();
    void OnFilePrintPreview();

    // The table, also before the window exists.
    CGXGridCore& Grid() { return m_wndGrid; }

    void OnInitialUpdate() override;
    // The table has no context menu.
    void OnContextMenu(CWnd* pWnd, CPoint point) override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    CGXGridWnd& PageGrid() override { return m_wndGrid; }
    void RefillNow();
    // The table in the view: hands the kit's hooks to the view.
    class GridWindow : public CGXGridWnd {
    public:
        explicit GridWindow(CVellich_DesignIterGridView& view) : m_view(view) {}
        BOOL OnValidateCell(ROWCOL nRow, ROWCOL nCol) override { return m_view.ValidateEditedCell(nRow, nCol); }
        void OnCellsPasted(const CGXRange& range) override { m_view.PasteCells(range); }

    private:
        CVellich_DesignIterGridView& m_view;
    };

    enum class Spread { Linear, OneMinusLog, Log };

    // The identifier on success, 0 when the text was refused; no notification.
    DWORD CommitPastedCellText(ROWCOL row, ROWCOL column, const CString& text);
    void SpreadSelectedColumns(Spread spread);
    void SpreadColumn(ROWCOL column, Spread spread);
    void EmptyGrid();
    void ClearSelectedCells();
    void FillColumn(ROWCOL column, IParameter& parameter, const CString& owner, const CString& title);
    void CollectLayout(CDS_Layout& layout);
    void MarkModified();

    int m_bSkipNextRefill = 1;
    vell::CoalescedCall m_refill{[this] { RefillNow(); }};
    ShownIdSet m_ShownParameters;
    CMap<long, long, DWORD, DWORD> m_ColumnParameters{10};
    int m_nIterationCount = 1;
    GridWindow m_wndGrid{*this};
};

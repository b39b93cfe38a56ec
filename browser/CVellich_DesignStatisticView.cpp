/*
 * Builds the Report tab. UpdateReportNow counts the rows of all design versions and resets every
 * cell to a plain static style. It writes the title and a separator, then calls
 * SetDesignVersionBlock for each design version in turn, each call answering the first row of the
 * next block. UpdateReport only requests a coalesced rebuild, while OnInitialUpdate builds at
 * once. Undo, redo, cut, copy and paste are disabled in the command UI, and OnSize widens both
 * columns with the window.
 */
#include "browser/CVellich_DesignStatisticView.h"

#include "browser/PageProject.h"
#include "browser/resource.h"
#include "framework/IExtObject.h"
#include "model/AppServices.h"
#include "model/CDS_DesignVersion.h"
#include "model/CDS_DesignVersionMgr.h"
#include "model/CDS_SystemManager.h"
#include "platform/qt/CmdUI.h"

IMPLEMENT_DYNCREATE(CVellich_DesignStatisticView, GridPageView)

BEGIN_MESSAGE_MAP(CVellich_DesignStatisticView, GridPageView)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditCommand)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditCommand)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateEditCommand)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateEditCommand)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditCommand)
END_MESSAGE_MAP()

namespace {

// Row 1 holds the title, row 2 a separator, and blocks start at row 3. With two design versions of
// 3 and 0 objects: 2 + (6 + 3) + (6 + 0) = 17 rows; the first block fills rows 3 to 11 (objects 7
// to 9, total 10), the second rows 12 to 17.
constexpr ROWCOL kTitleRow = 1;
constexpr ROWCOL kFirstBlockRow = 3;
// Rows of a design version's block besides one per object: name, iterations, blank, section title,
// total and the closing empty row.
constexpr ROWCOL kBlockRows = 6;

const CString& ReportTitle()
{
    // The blanks are part of the floating cell's value; the tooltip carries the plain title.
    static const CString title = CString(' ', 44) + "Project Report" + CString(' ', 25);
    return title;
}

const CString& CostSectionTitle()
{
    static const CString title = CString(' ', 43) + "Cost of Components" + CString(' ', 26);
    return title;
}

CGXFont Weight(LONG weight)
{
    return CGXFont().SetWeight(weight);
}

// Always two decimals: 12.5 gives "12.50".
CString Money(double value)
{
    CString text;
    text.Format("%.2f", value);
    return text;
}

} // namespace

CVellich_DesignStatisticView::CVellich_DesignStatisticView() = default;
CVellich_DesignStatisticView::~CVellich_DesignStatisticView() = default;

BOOL CVellich_DesignStatisticView::IsPasteAllowed(int) { return FALSE; }

void CVellich_DesignStatisticView::SetSeparatorRow(ROWCOL row, LPCTSTR text)
{
    // The text spans columns 1 and 2 as a float cell, black on white.
    m_wndGrid.SetStyleRange(CGXRange(row, 1, row, 2),
                            CGXStyle().SetValue(text).SetTextColor(RGB(0, 0, 0)).SetInterior(RGB(255, 255, 255)).SetFloatCell(TRUE));
}

ROWCOL CVellich_DesignStatisticView::SetDesignVersionBlock(ROWCOL first, CDS_DesignVersion& designVersion)
{
    auto& object = static_cast<IExtObject&>(designVersion);
    m_wndGrid.SetStyleRange(CGXRange(first, 1), CGXStyle().SetValue(object.GetName()).SetFont(Weight(FW_BOLD)));

    CString iterations;
    // The iteration count is shown left-aligned in column 2 of the row below the name.
    iterations.Format("%ld", static_cast<long>(object.GetIterationCount()));
    m_wndGrid.SetStyleRange(CGXRange(first + 1, 1), CGXStyle().SetValue("Number Of Iterations").SetFont(Weight(FW_NORMAL)));
    m_wndGrid.SetStyleRange(CGXRange(first + 1, 2),
                            CGXStyle().SetValue(iterations).SetFont(Weight(FW_NORMAL)).SetHorizontalAlignment(DT_LEFT));
    SetSeparatorRow(first + 2, " ");
    m_wndGrid.SetStyleRange(CGXRange(first + 3, 1), CGXStyle()
                                                        .SetValue(CostSectionTitle())
                                                        .SetFont(Weight(FW_BOLD))
                                                        .SetUserAttribute(GX_IDS_UA_TOOLTIPTEXT, "Cost of Components")
                                                        .SetFloatCell(TRUE));

    ROWCOL row = first + 4;
    const CGXStyle nameCell = CGXStyle()
                                  .SetFont(Weight(FW_NORMAL))
                                  .SetHorizontalAlignment(DT_LEFT)
                                  .SetTextColor(RGB(0, 0, 0))
                                  .SetInterior(RGB(255, 255, 255));
    CGXStyle costCell = nameCell;
    costCell.SetHorizontalAlignment(DT_RIGHT);
    // The row advances for every entry, a null one included; that row gets an empty name and the
    // cost the design version answers for null.
    for (POSITION position = designVersion.GetHeadPosition(); position != nullptr; ++row) {
        IExtObject* entry = designVersion.GetNext(position);
        m_wndGrid.SetStyleRange(CGXRange(row, 1), CGXStyle(nameCell).SetValue(entry != nullptr ? entry->GetName() : CString()));
        m_wndGrid.SetStyleRange(CGXRange(row, 2), CGXStyle(costCell).SetValue(Money(designVersion.GetComponentCost(entry))));
    }

    const CGXStyle total =
        CGXStyle().SetFont(Weight(FW_BOLD)).SetTextColor(RGB(0, 0, 0)).SetInterior(kTotalInterior);
    m_wndGrid.SetStyleRange(CGXRange(row, 1), CGXStyle(total).SetValue("Total Cost").SetHorizontalAlignment(DT_LEFT));
    m_wndGrid.SetStyleRange(CGXRange(row, 2),
                            CGXStyle(total).SetValue(Money(designVersion.GetTotalCost())).SetHorizontalAlignment(DT_RIGHT));
    SetSeparatorRow(row + 1, "");
    // Skips the total and the closing empty row, so the next block starts right after them.
    return row + 2;
}

void CVellich_DesignStatisticView::UpdateReport()
{
    m_report.Request();
}

void CVellich_DesignStatisticView::UpdateReportNow()
{
    CDS_DesignVersionMgr* designVersions = PageDesignVersions(*this);
    // Starts at 2 for the title and its separator; without a design version manager the report is
    // only these two rows.
    ROWCOL rows = 2;
    if (designVersions) {
        for (POSITION position = designVersions->GetHeadPosition(); position != nullptr;)
            if (auto* designVersion = dynamic_cast<CDS_DesignVersion*>(designVersions->GetNext(position)))
                rows += kBlockRows + static_cast<ROWCOL>(designVersion->GetObjectCount());
    }
    m_wndGrid.SetRowCount(rows);
    m_wndGrid.SetColCount(2);
    // Row 0 and column 0, the grid's headers, are hidden.
    m_wndGrid.HideRows(0, 0);
    m_wndGrid.HideCols(0, 0);
    // Rows move between reports (a design version gone, objects added): a row must not keep the
    // look an earlier report gave it, such as the pink of a former total.
    m_wndGrid.SetStyleRange(CGXRange(1, 1, rows, 2), CGXStyle().SetControl(GX_IDS_CTRL_STATIC), gxCopy);

    m_wndGrid.SetStyleRange(CGXRange(kTitleRow, 1), CGXStyle()
                                                        .SetValue(ReportTitle())
                                                        .SetFont(Weight(FW_BOLD))
                                                        .SetUserAttribute(GX_IDS_UA_TOOLTIPTEXT, "Project Report")
                                                        .SetFloatCell(TRUE));
    SetSeparatorRow(kTitleRow + 1, " ");
    if (!designVersions)
        return;
    ROWCOL row = kFirstBlockRow;
    // Same order and the same dynamic_cast filter as the counting pass above, so the blocks fill
    // exactly the counted rows.
    for (POSITION position = designVersions->GetHeadPosition(); position != nullptr;)
        if (auto* designVersion = dynamic_cast<CDS_DesignVersion*>(designVersions->GetNext(position)))
            row = SetDesignVersionBlock(row, *designVersion);
}

void CVellich_DesignStatisticView::OnInitialUpdate()
{
    GridPageView::OnInitialUpdate();
    // Every cell defaults to static text, and float cells let the titles spill across both
    // columns.
    m_wndGrid.StandardStyle().SetControl(GX_IDS_CTRL_STATIC);
    m_wndGrid.SetFloatCellsMode(1, TRUE);
    UpdateReportNow();
}

void CVellich_DesignStatisticView::OnSize(UINT nType, int cx, int cy)
{
    GridPageView::OnSize(nType, cx, cy);
    // The first resize after creation leaves the widths alone.
    if (m_bSkipNextResize) {
        m_bSkipNextResize = 0;
        return;
    }
    CRect window;
    GetWindowRect(&window);
    // A window too narrow for any column keeps the widths it has.
    const int width = 2 * ((window.Width() - 10) / 5);
    if (width > 0)
        m_wndGrid.SetColWidth(1, 2, width);
}

void CVellich_DesignStatisticView::OnUpdateEditCommand(CCmdUI* pCmdUI)
{
    // Disables every edit command routed here.
    pCmdUI->Enable(FALSE);
}

#include "trivista/CUID_DataEditorDlg.h"

#include "trivista/CDataListCtrl.h"
#include "trivista/CGD_GraphObject.h"
#include "trivista/IGraphHost.h"

#include <QApplication>

#include <cstdlib>

// The dialog's window: it holds the grid and hands the grid's messages to the dialog object.
class CUID_DataEditorDlg::Window final : public CWnd {
public:
    explicit Window(CUID_DataEditorDlg& dialog) : m_dialog(dialog) {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const int row = static_cast<int>(wParam);
        const int column = static_cast<int>(lParam);
        switch (message) {
        case WM_DATALIST_CELLCHANGED:
            m_dialog.OnCellChanged(row, column);
            return 0;
        case WM_DATALIST_CELLSELECTED:
            m_dialog.OnCellSelected(row, column);
            return 0;
        case WM_DATALIST_CELLHOVER:
            m_dialog.OnCellHover(row, column);
            return 0;
        default:
            return CWnd::WindowProc(message, wParam, lParam);
        }
    }

    CDataListCtrl grid;

private:
    CUID_DataEditorDlg& m_dialog;
};

namespace {

CString Printed(const char* format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

} // namespace

CUID_DataEditorDlg::CUID_DataEditorDlg() = default;

CUID_DataEditorDlg::~CUID_DataEditorDlg()
{
    if (m_pWindow && m_pWindow->m_hWnd)
        m_pWindow->DestroyWindow();
}

CDataListCtrl* CUID_DataEditorDlg::GetGrid() const
{
    return m_pWindow && m_pWindow->m_hWnd ? &m_pWindow->grid : nullptr;
}

BOOL CUID_DataEditorDlg::CreateModeless(UINT dialogId, CGD_GraphObject* set, IGraphHost* host, CWnd*)
{
    m_pSet = set;
    m_pHost = host;
    m_bWindow = TRUE;
    m_calls.push_back("CreateModeless " + std::to_string(dialogId));
    // Headless, the dialog keeps what it is handed without a window.
    if (!QApplication::instance())
        return TRUE;
    m_pWindow = std::make_unique<Window>(*this);
    if (!m_pWindow->CreateEx(0, "Dialog", "Data Editor", WS_OVERLAPPEDWINDOW, 0, 0, 560, 320, nullptr, 0)
        || !m_pWindow->grid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, CRect(0, 0, 550, 310), m_pWindow.get(),
                                   kGridId)) {
        m_pWindow.reset();
        return TRUE;
    }
    m_pWindow->grid.Initialize();
    m_pWindow->grid.EnableCellToolTips(TRUE);
    m_pWindow->grid.CreateToolTip();
    return TRUE;
}

void CUID_DataEditorDlg::ShowWindow(int command)
{
    m_calls.push_back("ShowWindow " + std::to_string(command));
    if (m_pWindow && m_pWindow->m_hWnd)
        m_pWindow->ShowWindow(command);
}

void CUID_DataEditorDlg::SetStatusText(const CString& text)
{
    m_strStatus = text;
    m_calls.push_back(std::string("SetStatusText ") + static_cast<const char*>(text));
}

void CUID_DataEditorDlg::ShowCellToolTip(BOOL show)
{
    m_bCellToolTip = show;
    m_calls.push_back("ShowCellToolTip " + std::to_string(show));
    if (CDataListCtrl* grid = GetGrid())
        grid->ShowCellToolTip(show);
}

void CUID_DataEditorDlg::FillGrid()
{
    m_calls.push_back("FillGrid");
    m_values.clear();
    m_xTicks.clear();
    m_yTicks.clear();
    if (!m_pMatrix || !m_pTicksX || !m_pTicksY)
        return;
    m_xTicks.assign(m_pTicksX, m_pTicksX + m_nColumns);
    m_yTicks.assign(m_pTicksY, m_pTicksY + m_nRows);
    m_values.assign(m_pMatrix, m_pMatrix + static_cast<std::size_t>(m_nRows) * m_nColumns);
    CDataListCtrl* grid = GetGrid();
    if (!grid)
        return;
    grid->m_dMin = m_dMin;
    grid->m_dMax = m_dMax;
    grid->LockUpdate(TRUE);
    grid->SetRowCount(static_cast<ROWCOL>(m_nRows));
    grid->SetColCount(static_cast<ROWCOL>(m_nColumns));
    grid->SetValueRange(CGXRange(0, 0), "Y   \\   X");
    for (int i = 0; i < m_nColumns; ++i)
        grid->SetValueRange(CGXRange(0, static_cast<ROWCOL>(i) + 1), Printed("%.10lg", m_pTicksX[i]));
    for (int j = 0; j < m_nRows; ++j) {
        grid->SetValueRange(CGXRange(static_cast<ROWCOL>(j) + 1, 0), Printed("%.10lg", m_pTicksY[j]));
        for (int i = 0; i < m_nColumns; ++i)
            grid->SetValueRange(CGXRange(static_cast<ROWCOL>(j) + 1, static_cast<ROWCOL>(i) + 1),
                                Printed("%e", m_pMatrix[static_cast<std::size_t>(i) * m_nRows + j]));
    }
    grid->LockUpdate(FALSE);
    grid->Redraw();
}

void CUID_DataEditorDlg::CloseEditor()
{
    m_calls.push_back("CloseEditor");
    m_bWindow = FALSE;
    if (m_pWindow && m_pWindow->m_hWnd)
        m_pWindow->DestroyWindow();
    if (m_pSet)
        m_pSet->UnmarkCell();
}

void CUID_DataEditorDlg::EnableSave(BOOL enable)
{
    m_bSave = enable;
    m_calls.push_back("EnableSave " + std::to_string(enable));
}

int CUID_DataEditorDlg::SaveData()
{
    std::vector<PendingChange> refused;
    for (const PendingChange& change : m_pending) {
        if (!m_pSet || !m_pSet->StoreValueAt(change.x, change.y, change.value))
            refused.push_back(change);
    }
    m_pending = std::move(refused);
    return static_cast<int>(m_pending.size());
}

void CUID_DataEditorDlg::OnCellChanged(int row, int column)
{
    CDataListCtrl* grid = GetGrid();
    if (!grid || !m_pSet || row < 0 || row >= m_nRows || column < 1 || column > m_nColumns)
        return;
    const double value =
        std::strtod(grid->GetValueRowCol(static_cast<ROWCOL>(row) + 1, static_cast<ROWCOL>(column)).GetString(), nullptr);
    const PendingChange change{m_pTicksX[column - 1], m_pTicksY[row], value};
    m_pSet->SetValueAt(change.x, change.y, change.value, FALSE);
    m_pending.push_back(change);
}

void CUID_DataEditorDlg::OnCellSelected(int row, int column)
{
    if (!m_pSet || row < 0 || row >= m_nRows || column < 1 || column > m_nColumns)
        return;
    m_pSet->MarkCell(m_pTicksX[column - 1], m_pTicksY[row], m_crMark);
}

void CUID_DataEditorDlg::OnCellHover(int row, int column)
{
    CDataListCtrl* grid = GetGrid();
    if (!grid || !m_pHost || row < 0 || row >= m_nRows || column < 1 || column > m_nColumns)
        return;
    CString tip;
    m_pHost->FireDataCellMouseOver(m_pTicksX[column - 1], m_pTicksY[row],
                                   m_pMatrix[static_cast<std::size_t>(column - 1) * m_nRows + row], FALSE, tip);
    grid->SetToolTipText(tip);
}

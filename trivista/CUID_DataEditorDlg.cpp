/*
 * Shows a data set's grid of values in an editable list control, lets the user change cells, and
 * stores the changes in the graph object when saved. CreateModeless records the set and the host
 * before the window exists; OnInitDialog hooks up the controls; FillGrid sets up headers and
 * widths and starts a zero-interval timer, whose FillStep calls each fill a time-boxed batch of
 * cells until EndFill restores the controls. m_bFilling and m_bClosing are shared by all these
 * paths and stop a step from running during or after closing. Cell edits are shown in the graph
 * object at once but only stored by SaveEdits, on OK or a confirmed cancel.
 */
#include "trivista/CUID_DataEditorDlg.h"

#include "trivista/CGD_GraphObject.h"
#include "trivista/DataDialogResources_p.h"
#include "trivista/IGraphHost.h"
#include "platform/base/SteadyClock.h"
#include "platform/base/UiServices.h"
#include "platform/qt/Button.h"
#include "platform/qt/DataExchange.h"
#include "platform/qt/ListCtrl.h"
#include "platform/qt/NonClient.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdlib>

namespace trivista {

namespace {

// How long one fill step may take before it yields to the event loop.
constexpr auto kStepTime = std::chrono::milliseconds(20);
// The list view's regional extended style, kept with the grid's other extended styles.
constexpr DWORD kRegionalStyle = 0x200;
// A cell text longer than this cannot be read.
constexpr int kCellChars = 256;
// The columns' widths in pixels, widened where the grid's font needs more: a centred text wider
// than its cell loses both ends, a value its sign and exponent.
constexpr int kTitleWidth = 60;
constexpr int kValueWidth = 90;
// Only measured: a text at least as wide as any value printed with %e, with a three-digit
// exponent.
constexpr const char* kWidestValue = "-8.888888e-888";

// Formats one double with a printf format; the format must take exactly one double.
CString Printed(const char* format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

} // namespace

int CUID_DataEditorDlg::TextWidth(const CString& text) const
{
    // Without a grid widget the width is 0, so every caller's max falls back to the fixed widths.
    const QWidget* grid = m_ListCtrl.GetGridWidget();
    if (!grid)
        return 0;
    // The cell's own margins and frame.
    constexpr int kPadding = 12;
    return QFontMetrics(grid->font()).horizontalAdvance(QString::fromUtf8(text.GetString())) + kPadding;
}

CUID_DataEditorDlg::CUID_DataEditorDlg(CWnd* parent) : CDialog(IDD, parent) {}

CUID_DataEditorDlg::~CUID_DataEditorDlg()
{
    // The window goes while the controls it holds are still whole.
    m_bClosing = TRUE;
    StopFillTimer();
    m_bFilling = FALSE;
    if (m_hWnd)
        DestroyWindow();
}

void CUID_DataEditorDlg::StopFillTimer()
{
    if (m_pFillTimer)
        m_pFillTimer->stop();
}

BOOL CUID_DataEditorDlg::CreateModeless(UINT templateId, CGD_GraphObject* set, IGraphHost* host, CWnd* parent)
{
    m_pGraphObject = set;
    m_pHost = host;
    // Without a user interface there is no window to make.
    if (!QApplication::instance())
        return FALSE;
    return trivista::CreateDataDialog(*this, templateId, parent);
}

BOOL CUID_DataEditorDlg::OnInitDialog()
{
    // Each control is subclassed by id from the dialog's template.
    m_ListCtrl.SubclassDlgItem(IDC_GRID, this);
    m_Progress.SubclassDlgItem(IDC_PROGRESS, this);
    m_ColorStatic.SubclassDlgItem(IDC_COLOR, this);
    CDialog::OnInitDialog();

    m_ListCtrl.m_dwExtendedStyle = LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT | kRegionalStyle;
    m_ListCtrl.Initialize();
    m_ListCtrl.CreateToolTip();
    m_ColorStatic.SetColor(RGB(0, 0, 0));
    m_ColorStatic.m_nNotifyId = IDC_COLOR;
    if (CWnd* save = GetDlgItem(IDOK))
        save->EnableWindow(m_bEditable);
    m_ListCtrl.m_bEditAllowed = m_bEditable;
    // The window is resizable until a fill starts.
    KeepSize(false);
    return TRUE;
}

void CUID_DataEditorDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_TITLE, m_strTitle);
    DDX_Check(pDX, IDC_SHOW_TOOLTIPS, m_bShowToolTips);
}

void CUID_DataEditorDlg::SetStatusText(const CString& text)
{
    m_strTitle = text;
    // Without a window the text is only kept, and shown by the next data exchange.
    if (m_hWnd)
        UpdateData(FALSE);
}

void CUID_DataEditorDlg::ShowCellToolTip(BOOL show)
{
    if (m_ListCtrl.m_hWnd)
        m_ListCtrl.ShowCellToolTip(show);
}

void CUID_DataEditorDlg::OnShowToolTips()
{
    // Reads the check box into m_bShowToolTips before applying it.
    UpdateData(TRUE);
    m_ListCtrl.EnableCellToolTips(m_bShowToolTips);
}

void CUID_DataEditorDlg::EnableControls(BOOL enable)
{
    for (const UINT id : {static_cast<UINT>(IDC_SHOW_TOOLTIPS), static_cast<UINT>(IDC_COLOR_LABEL),
                          static_cast<UINT>(IDC_GRID), static_cast<UINT>(IDC_COLOR)}) {
        if (CWnd* control = GetDlgItem(static_cast<int>(id)))
            control->EnableWindow(enable);
    }
    if (CWnd* save = GetDlgItem(IDOK))
        save->EnableWindow(enable && m_bEditable);
    // The set decides whether values may be changed after the window was made, before the fill.
    m_ListCtrl.m_bEditAllowed = m_bEditable;
}

// While the grid fills the window keeps its size; afterwards it may grow and shrink down to the
// editor's minimum.
void CUID_DataEditorDlg::KeepSize(bool fixed)
{
    QWidget* widget = GetWidget();
    if (!widget)
        return;
    if (fixed) {
        // A fixed window also loses its sizing frame, so it cannot be dragged larger or smaller.
        ModifyStyle(WS_THICKFRAME, 0);
        widget->setFixedSize(widget->size());
    } else {
        ModifyStyle(0, WS_THICKFRAME);
        widget->setMinimumSize(kMinWidth, kMinHeight);
        widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

BOOL CUID_DataEditorDlg::FillGrid()
{
    // Returns TRUE without filling when there is no window or the editor is closing.
    if (!m_hWnd || m_bClosing)
        return TRUE;
    m_bFilling = TRUE;
    EnableControls(FALSE);
    m_Progress.ShowWindow(SW_SHOW);
    if (CWnd* loading = GetDlgItem(IDC_LOADING))
        loading->ShowWindow(SW_SHOW);
    KeepSize(true);

    // The grid is emptied before the checks, so missing data leaves an empty grid.
    m_ListCtrl.SetRowCount(0);
    m_ListCtrl.SetColCount(0);
    // Missing values, ticks or grid end the fill at once, which re-enables the controls and shows
    // the window as usual.
    if (!m_pValues || m_nRows <= 0 || m_nColumns <= 0 || !m_ListCtrl.m_hWnd || !m_pXTicks || !m_pYTicks) {
        EndFill();
        return TRUE;
    }
    const auto columns = static_cast<ROWCOL>(m_nColumns);
    m_ListCtrl.LockUpdate(TRUE);
    m_ListCtrl.SetColCount(columns, GX_NOREDRAW);
    m_ListCtrl.SetRowCount(static_cast<ROWCOL>(m_nRows), GX_NOREDRAW);
    // Column 0 holds the Y ticks; columns 1 to columns hold the values under their X ticks, all
    // centred.
    m_ListCtrl.SetStyleRange(CGXRange().SetCols(0, columns), CGXStyle().SetHorizontalAlignment(DT_CENTER));
    m_ListCtrl.SetValueRange(CGXRange(0, 0), "Y   \\   X", gxOverride, 0, GX_NOREDRAW);
    int titleWidth = kTitleWidth;
    // The title column takes the widest Y tick, at least kTitleWidth pixels.
    for (int r = 0; r < m_nRows; ++r)
        titleWidth = std::max(titleWidth, TextWidth(Printed("%.10lg", m_pYTicks[r])));
    // All value columns share one width: the widest of the sample value and every X tick.
    int valueWidth = std::max(kValueWidth, TextWidth(kWidestValue));
    for (ROWCOL c = 1; c <= columns; ++c) {
        const CString title = Printed("%.10lg", m_pXTicks[c - 1]);
        valueWidth = std::max(valueWidth, TextWidth(title));
        m_ListCtrl.SetValueRange(CGXRange(0, c), title, gxOverride, 0, GX_NOREDRAW);
    }
    m_ListCtrl.SetColWidth(0, 0, titleWidth, GX_NOREDRAW);
    m_ListCtrl.SetColWidth(1, columns, valueWidth, GX_NOREDRAW);
    m_ListCtrl.LockUpdate(FALSE);
    m_ListCtrl.Redraw();

    // Example: 3 columns and 4 rows give a total of 20 and a step of 2.
    const int total = (m_nColumns + 1) * (m_nRows + 1);
    m_Progress.SetRange32(0, total);
    m_Progress.SetStep(total / 10);
    m_Progress.SetPos(0);
    m_nFillRow = 0;
    m_nFillColumn = 0;
    // A zero timer runs once per pass of the event loop, after the input and paints that wait.
    if (!m_pFillTimer) {
        // The timer is made once and reused by later fills; the dialog owns it, so it goes with
        // the dialog.
        m_pFillTimer = std::make_unique<QTimer>();
        QObject::connect(m_pFillTimer.get(), &QTimer::timeout, [this] { FillStep(); });
    }
    m_pFillTimer->start(0);
    return TRUE;
}

void CUID_DataEditorDlg::FillStep()
{
    if (!m_bFilling || m_bClosing)
        return;
    // Each step runs for about 20 milliseconds and then yields, keeping the window responsive on a
    // large grid.
    const auto deadline = vell::SteadyNow() + kStepTime;
    const int rows = m_nRows;
    m_ListCtrl.LockUpdate(TRUE);
    int cells = 0;
    while (m_nFillRow < rows) {
        const int r = m_nFillRow;
        const auto gridRow = static_cast<ROWCOL>(r) + 1;
        // The Y tick of a row is written once, when the row starts at its first column; the ticks
        // run in reverse, so grid row 1 shows the last tick.
        if (m_nFillColumn == 0)
            m_ListCtrl.SetValueRange(CGXRange(gridRow, 0), Printed("%.10lg", m_pYTicks[rows - 1 - r]), gxOverride, 0,
                                     GX_NOREDRAW);
        const int c = m_nFillColumn;
        // Values are stored column by column. Example: with 4 rows, grid row 1 and column 3 (r 0,
        // c 2) read index 2 * 4 + 3 = 11.
        const double value = m_pValues[static_cast<std::size_t>(c) * static_cast<std::size_t>(rows)
                                       + static_cast<std::size_t>(rows - 1 - r)];
        m_ListCtrl.SetValueRange(CGXRange(gridRow, static_cast<ROWCOL>(c) + 1), Printed("%e", value), gxOverride, 0,
                                 GX_NOREDRAW);
        // A step can stop in the middle of a row; m_nFillRow and m_nFillColumn carry the position
        // to the next step.
        if (++m_nFillColumn == m_nColumns) {
            m_nFillColumn = 0;
            ++m_nFillRow;
        }
        // The clock is read now and then only: it costs more than a cell.
        if ((++cells & 63) == 0 && vell::SteadyNow() >= deadline)
            break;
    }
    m_ListCtrl.LockUpdate(FALSE);
    m_ListCtrl.Redraw();
    m_Progress.SetPos(m_nColumns * m_nFillRow + m_nFillColumn);
    if (m_nFillRow < rows)
        return;
    // The list gets the set's minimum and maximum only once every cell is filled.
    m_ListCtrl.m_dMin = m_dMin;
    m_ListCtrl.m_dMax = m_dMax;
    EndFill();
}

void CUID_DataEditorDlg::EndFill()
{
    StopFillTimer();
    EnableControls(TRUE);
    m_ColorStatic.Invalidate();
    m_Progress.ShowWindow(SW_HIDE);
    if (CWnd* loading = GetDlgItem(IDC_LOADING))
        loading->ShowWindow(SW_HIDE);
    KeepSize(false);
    // The flag is cleared before OnSize, which lays out the controls only when no fill runs.
    m_bFilling = FALSE;
    CRect client;
    GetClientRect(&client);
    OnSize(0, client.Width(), client.Height());
}

void CUID_DataEditorDlg::CloseEditor()
{
    m_bClosing = TRUE;
    // No step runs after this: the editor may be deleted as soon as it returns.
    StopFillTimer();
    m_bFilling = FALSE;
    if (m_hWnd)
        DestroyWindow();
    // The graph object's cell mark goes along with the window.
    if (m_pGraphObject)
        m_pGraphObject->UnmarkCell();
}

BOOL CUID_DataEditorDlg::GetCell(int row, int column, double& x, double& y, double& value) const
{
    if (!m_pXTicks || !m_pYTicks || !m_ListCtrl.m_hWnd)
        return FALSE;
    // row counts data rows from 0; column is the grid column, from 1, since column 0 holds the Y
    // ticks.
    if (row < 0 || row >= m_nRows || column < 1 || column > m_nColumns)
        return FALSE;
    const CString& text = m_ListCtrl.GetValueRowCol(static_cast<ROWCOL>(row) + 1, static_cast<ROWCOL>(column));
    if (text.GetLength() > kCellChars)
        return FALSE;
    x = m_pXTicks[column - 1];
    // The row is reversed as in FillStep, so it finds the Y tick shown in that row.
    y = m_pYTicks[m_nRows - 1 - row];
    // Text that is not a number reads as 0.
    value = std::strtod(text.GetString(), nullptr);
    return TRUE;
}

void CUID_DataEditorDlg::OnCellChanged(int row, int column)
{
    CEditedValue edit;
    if (!GetCell(row, column, edit.x, edit.y, edit.value))
        return;
    // Every change is appended, even for the same cell again; the graph object shows it at once
    // but does not store it yet.
    m_EditedValues.push_back(edit);
    if (m_pGraphObject)
        m_pGraphObject->SetValueAt(edit.x, edit.y, edit.value, FALSE);
}

void CUID_DataEditorDlg::OnCellSelected(int row, int column)
{
    double x = 0.0;
    double y = 0.0;
    // The selected cell is marked in the colour shown in the colour control.
    if (ShowCellTip(row, column, TRUE, x, y) && m_pGraphObject)
        m_pGraphObject->MarkCell(x, y, m_ColorStatic.GetColor());
}

void CUID_DataEditorDlg::OnCellHover(int row, int column)
{
    double x = 0.0;
    double y = 0.0;
    ShowCellTip(row, column, FALSE, x, y);
}

BOOL CUID_DataEditorDlg::ShowCellTip(int row, int column, BOOL selected, double& x, double& y)
{
    double value = 0.0;
    if (!GetCell(row, column, x, y, value))
        return FALSE;
    CString tip;
    // Without a host, or when the host leaves it empty, the tip is set empty.
    if (m_pHost)
        m_pHost->FireDataCellMouseOver(x, y, value, selected, tip);
    m_ListCtrl.SetToolTipText(tip);
    return TRUE;
}

void CUID_DataEditorDlg::SaveEdits()
{
    if (!m_pGraphObject)
        return;
    // Stored in the order typed, so the last edit of a cell wins.
    for (const CEditedValue& edit : m_EditedValues)
        m_pGraphObject->StoreValueAt(edit.x, edit.y, edit.value);
    m_EditedValues.clear();
}

void CUID_DataEditorDlg::OnOK()
{
    // Saving does not end the dialog.
    SaveEdits();
}

void CUID_DataEditorDlg::OnCancel()
{
    if (m_bFilling && m_bClosing) {
        m_bClosing = TRUE;
        return;
    }
    if (m_pGraphObject)
        m_pGraphObject->UnmarkCell();
    // The question is asked only when edits are waiting and the set is editable; declining drops
    // the edits with the dialog.
    if (!m_EditedValues.empty() && m_bEditable
        && AfxMessageBox("Data is changed. Do you want to save new values?", MB_YESNO | MB_ICONQUESTION) == IDYES)
        SaveEdits();
    EndDialog(IDCANCEL);
}

BOOL CUID_DataEditorDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // A click on the tool tip check box is taken here; all other commands go to the base class.
    if (LOWORD(wParam) == IDC_SHOW_TOOLTIPS && HIWORD(wParam) == BN_CLICKED) {
        OnShowToolTips();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CUID_DataEditorDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // wParam and lParam carry the row and column only for the grid's own messages below.
    const int row = static_cast<int>(wParam);
    const int column = static_cast<int>(lParam);
    switch (message) {
    case WM_DATALIST_CELLCHANGED:
        OnCellChanged(row, column);
        return 0;
    case WM_DATALIST_CELLSELECTED:
        OnCellSelected(row, column);
        return 0;
    case WM_DATALIST_CELLHOVER:
        OnCellHover(row, column);
        return 0;
    case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        // The window cannot be dragged smaller than the editor's minimum, whatever the base size
        // limits are.
        limits->ptMinTrackSize.x = std::max<LONG>(limits->ptMinTrackSize.x, kMinWidth);
        limits->ptMinTrackSize.y = std::max<LONG>(limits->ptMinTrackSize.y, kMinHeight);
        return 0;
    }
    default:
        return CDialog::WindowProc(message, wParam, lParam);
    }
}

void CUID_DataEditorDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // During a fill the layout is left alone; EndFill lays the controls out afterwards.
    if (!m_ListCtrl.m_hWnd || m_bFilling)
        return;
    const auto place = [this](int id, int x, int y, int width, int height) {
        if (CWnd* control = GetDlgItem(id)) {
            control->MoveWindow(x, y, width, height);
            control->Invalidate();
        }
    };
    // The grid takes the width and all but 80 pixels of the height; the buttons sit 40 pixels
    // above the bottom edge.
    place(IDC_GRID, 5, 20, cx - 5, cy - 80);
    place(IDOK, 5, cy - 40, 80, 24);
    place(IDCANCEL, 92, cy - 40, 80, 24);
    // The check box and the label reach up to the next control, so that their texts show whole.
    place(IDC_SHOW_TOOLTIPS, cx - 195, cy - 45, 110, 24);
    place(IDC_COLOR_LABEL, cx - 85, cy - 40, 45, 24);
    place(IDC_TITLE, 5, 1, cx, 15);
    place(IDC_COLOR, cx - 40, cy - 50, 32, 32);
}

} // namespace trivista

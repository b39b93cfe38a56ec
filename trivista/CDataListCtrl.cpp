/*
 * Maps list rows and columns onto grid cells: grid row 0 holds the column titles, so list row r is
 * grid row r + 1, while columns keep their numbers. A click either moves the current cell or opens
 * the single in-place editor, whose typed keys, value check and write-back run through the grid's
 * editing hooks. Tooltips show a cell's X, Y and Z texts or, in container mode, the text the
 * parent set after a hover message.
 */
#include "trivista/CDataListCtrl.h"

#include "platform/base/UiServices.h"
#include "platform/qt/ListCtrl.h"

#include <QAbstractScrollArea>
#include <QToolTip>

#include <cstdio>
#include <cstdlib>

namespace trivista {

namespace {

// Each part of a cell tooltip is read through a buffer of this many characters.
constexpr int kPartChars = 256;

// Keeps at most 255 characters, what a 256-character buffer holds with its terminator; shorter
// texts pass as they are.
CString Part(const CString& text)
{
    return text.GetLength() < kPartChars ? text : text.Left(kPartChars - 1);
}

} // namespace

bool CDataListEdit::IsAccepted(UINT ch)
{
    // Characters are judged one by one, so an ill-ordered text such as '1-2' is let through and
    // later read by strtod as far as it forms a number.
    return (ch >= '0' && ch <= '9') || ch == VK_BACK || ch == '.' || ch == '+' || ch == '-' || ch == 'E' || ch == 'e';
}

CString CDataListEdit::Normalised(const CString& typed)
{
    CString text;
    // strtod gives 0 when no number starts the text, so '12' becomes 1.200000e+01 and '-' becomes
    // 0.000000e+00.
    text.Format("%e", std::strtod(typed.GetString(), nullptr));
    return text;
}

CDataListCtrl::CDataListCtrl() : m_dwListStyle(LVS_EDITLABELS) {}

CDataListCtrl::~CDataListCtrl() = default;

BOOL CDataListCtrl::CreateToolTip()
{
    QWidget* widget = GetGridWidget();
    if (!widget)
        return FALSE;
    // Moves without a button must reach the grid for the tooltip cell to follow the mouse.
    widget->setMouseTracking(true);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        area->viewport()->setMouseTracking(true);
    GetParam()->EnableToolTips(TRUE);
    m_bToolTipCreated = TRUE;
    return TRUE;
}

void CDataListCtrl::EnableCellToolTips(BOOL enable)
{
    m_bCellToolTips = enable;
    GetParam()->EnableToolTips(enable);
}

void CDataListCtrl::ShowCellToolTip(BOOL on)
{
    m_bContainerToolTips = on;
    if (!on)
        m_strToolTip.Empty();
}

void CDataListCtrl::SetToolTipText(const CString& text)
{
    if (m_bContainerToolTips)
        m_strToolTip = text;
}

int CDataListCtrl::HitTestEx(CPoint point, int* column) const
{
    return CellRectFromPoint(point, nullptr, column);
}

int CDataListCtrl::CellRectFromPoint(CPoint point, RECT* cell, int* column) const
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    // Grid row 0 is the title row and belongs to no list row.
    if (!HitTestRowCol(point, row, col) || row == 0)
        return -1;
    if (column)
        *column = static_cast<int>(col);
    if (cell) {
        CRect rect = CalcRectFromRowCol(row, col);
        CRect client;
        GetClientRect(&client);
        rect.right = std::min(rect.right, client.right);
        *cell = rect;
    }
    return static_cast<int>(row) - 1;
}

int CDataListCtrl::GetFocusedRow() const
{
    ROWCOL row = 0;
    ROWCOL col = 0;
    return GetCurrentCell(row, col) && row > 0 ? static_cast<int>(row) - 1 : -1;
}

CDataListEdit* CDataListCtrl::EditSubLabel(int row, int column)
{
    // Column 0 holds titles and is never edited, and row + 1 must not pass the last grid row.
    if (row < 0 || static_cast<ROWCOL>(row) >= GetRowCount() || column <= 0
        || static_cast<ROWCOL>(column) > GetColCount())
        return nullptr;
    const auto gridRow = static_cast<ROWCOL>(row) + 1;
    const auto gridCol = static_cast<ROWCOL>(column);
    if (GetColWidth(gridCol) < 5)
        return nullptr;
    // Made before StartEditing because OnStartEditing only admits the cell m_pEdit names.
    m_pEdit = std::make_unique<CDataListEdit>(row, column, GetValueRowCol(gridRow, gridCol));
    if (!SetCurrentCell(gridRow, gridCol) || !StartEditing()) {
        m_pEdit.reset();
        return nullptr;
    }
    return m_pEdit.get();
}

void CDataListCtrl::Notify(UINT message, int row, int column)
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(message, static_cast<WPARAM>(row), static_cast<LPARAM>(column));
}

void CDataListCtrl::OnLButtonDown(UINT, CPoint point)
{
    // Read before anything moves the current cell, to tell a click on a new row from one on the
    // focused row.
    const int focused = GetFocusedRow();
    int column = -1;
    const int row = HitTestEx(point, &column);
    if (row < 0)
        return;
    bool columnChanged = false;
    if (column != m_nCurrentColumn) {
        m_nCurrentColumn = column;
        columnChanged = true;
    }
    if (column == 0)
        return;
    SetFocus();
    // A first click on a row only selects it; editing needs a further click on the focused row.
    if (row != focused) {
        ClearSelection();
        SetCurrentCell(static_cast<ROWCOL>(row) + 1, static_cast<ROWCOL>(column));
        SelectRange(CGXRange().SetRows(static_cast<ROWCOL>(row) + 1));
        return;
    }
    // With full-row select, a click on another row or column moves the current cell and notifies
    // instead of editing, so only a repeat click on the same cell opens the editor.
    if ((m_dwExtendedStyle & LVS_EX_FULLROWSELECT) && (row != m_nCurrentRow || columnChanged)) {
        m_nCurrentRow = row;
        SetCurrentCell(static_cast<ROWCOL>(row) + 1, static_cast<ROWCOL>(column));
        Redraw();
        Notify(WM_DATALIST_CELLSELECTED, m_nCurrentRow, m_nCurrentColumn);
        return;
    }
    if ((m_dwListStyle & LVS_EDITLABELS) && m_bEditAllowed)
        EditSubLabel(row, column);
}

void CDataListCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bToolTipCreated && m_bCellToolTips) {
        m_ptMouse = point;
        int column = -1;
        const int row = HitTestEx(point, &column);
        // Acts only once a tooltip has been asked for (both ids set) and the mouse has moved to
        // another value row or column.
        if (row >= 0 && m_nToolTipRow != -1 && m_nToolTipColumn != -1
            && (row != m_nToolTipRow || column != m_nToolTipColumn)) {
            if (m_bContainerToolTips) {
                m_nToolTipRow = row;
                m_nToolTipColumn = column;
                if (column != 0)
                    Notify(WM_DATALIST_CELLHOVER, row, column);
            } else {
                // The next request asks again, for the new cell.
                QToolTip::hideText();
            }
        }
    }
    CGXGridWnd::OnMouseMove(nFlags, point);
}

BOOL CDataListCtrl::OnStartEditing(ROWCOL nRow, ROWCOL nCol)
{
    // Only EditSubLabel opens an editor: no key, double click or F2 of the grid's own.
    return m_pEdit && m_pEdit->m_nRow == static_cast<int>(nRow) - 1 && m_pEdit->m_nColumn == static_cast<int>(nCol)
           && !IsActiveCurrentCell();
}

BOOL CDataListCtrl::OnEditChar(ROWCOL, ROWCOL, UINT nChar)
{
    return CDataListEdit::IsAccepted(nChar) ? TRUE : FALSE;
}

BOOL CDataListCtrl::OnValidateCell(ROWCOL nRow, ROWCOL nCol)
{
    // The normalised text is the one tested and stored, so '5' is kept as 5.000000e+00.
    const CString text = CDataListEdit::Normalised(GetEditText());
    const double value = std::strtod(text.GetString(), nullptr);
    // With the default bounds of 0 and 0 only zero passes.
    if (!(m_dMin <= value && value <= m_dMax)) {
        CString message;
        message.Format("Please enter an double value between %e : %e", m_dMin, m_dMax);
        MessageBox(nullptr, message, nullptr, MB_OK);
        return FALSE;
    }
    // An unchanged value counts as refused, so no change message goes out and the editor closes
    // with the old text.
    if (text == GetValueRowCol(nRow, nCol))
        return FALSE;
    m_strAccepted = text;
    return TRUE;
}

BOOL CDataListCtrl::OnEndEditing(ROWCOL nRow, ROWCOL nCol)
{
    // m_strAccepted is the text OnValidateCell passed just before, in %e form.
    SetValueRange(CGXRange(nRow, nCol), m_strAccepted);
    m_pEdit.reset();
    Notify(WM_DATALIST_CELLCHANGED, static_cast<int>(nRow) - 1, static_cast<int>(nCol));
    return TRUE;
}

BOOL CDataListCtrl::OnGetToolTipText(ROWCOL nRow, ROWCOL nCol, CString& text)
{
    if (!m_bCellToolTips || nRow == 0 || nCol == 0)
        return FALSE;
    m_nToolTipRow = static_cast<int>(nRow) - 1;
    m_nToolTipColumn = static_cast<int>(nCol);
    if (m_bContainerToolTips) {
        text = m_strToolTip;
    } else {
        // Column title as X, row title as Y, the cell's value as Z, each cut by Part before
        // joining.
        text = "X(" + Part(GetValueRowCol(0, nCol)) + ")  Y(" + Part(GetValueRowCol(nRow, 0)) + ")  Z("
               + Part(GetValueRowCol(nRow, nCol)) + ")";
    }
    // The tooltip holds this many characters with the terminating one.
    if (text.GetLength() >= kToolTipChars)
        text = text.Left(kToolTipChars - 1);
    return text.IsEmpty() ? FALSE : TRUE;
}

int CDataListCtrl::OnGetCellFrame(ROWCOL nRow, ROWCOL nCol)
{
    if (nCol == 0 && nRow > 0)
        return GX_CELLFRAME_RAISED;
    if (nCol != 0 && static_cast<int>(nCol) == m_nCurrentColumn && nRow > 0
        && static_cast<int>(nRow) - 1 == GetFocusedRow())
        return GX_CELLFRAME_SUNKEN;
    return GX_CELLFRAME_NONE;
}

BOOL CDataListCtrl::ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags)
{
    // Swallowed, so Delete never reaches the grid's own handling.
    if (nMessage == WM_KEYDOWN && nChar == VK_DELETE)
        return TRUE;
    return CGXGridWnd::ProcessKeys(pSender, nMessage, nChar, nRepCnt, flags);
}

BOOL CDataListCtrl::PasteTextFromClipboard(const CGXRange&)
{
    return FALSE;
}

} // namespace trivista

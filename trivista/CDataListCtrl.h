// The Data Editor's value grid: the X ticks as column titles, the Y ticks in the title column
// (column 0, drawn as raised buttons), a value in every other cell. The user edits one value cell at
// a time in place; only numbers within the grid's minimum and maximum are taken, written back in
// "%e" form. The grid talks to its parent dialog only through the messages below, whose first
// parameter is the row (counted from 0, as the list's items) and whose second is the column (0 the
// title column).
#pragma once

#include "platform/qt/GXGrid.h"
#include "platform/qt/Wnd.h"

#include <memory>

namespace trivista {

// A value cell got a new accepted text.
constexpr UINT WM_DATALIST_CELLCHANGED = WM_USER + 0x31D;
// The current cell moved (full-row selection).
constexpr UINT WM_DATALIST_CELLSELECTED = WM_USER + 0x31E;
// The mouse entered another value cell while the dialog supplies the tooltips.
constexpr UINT WM_DATALIST_CELLHOVER = WM_USER + 0x31F;

// The in-place edit of one value cell: which cell, the text it started from, and the rules for what
// may be typed and what is stored. The grid's editor is its text box.
class CDataListEdit {
public:
    CDataListEdit(int row, int column, const CString& initialText)
        : m_nRow(row), m_nColumn(column), m_strInitial(initialText)
    {
    }

    // Digits, Backspace, '.', '+', '-', 'E' and 'e'; everything else is dropped.
    static bool IsAccepted(UINT ch);
    // The typed text read as a number and written back with "%e".
    static CString Normalised(const CString& typed);

    int m_nRow;
    int m_nColumn;
    CString m_strInitial;
};

class CDataListCtrl : public CGXGridWnd {
public:
    // The tooltip's text buffer: longer texts are cut to fit it.
    static constexpr int kToolTipChars = 80;

    CDataListCtrl();
    ~CDataListCtrl() override;

    // Switches the grid's tooltips on; FALSE without a window.
    BOOL CreateToolTip();
    void EnableCellToolTips(BOOL enable);
    // With `on`, the texts come from the dialog (SetToolTipText) and hovering a value cell tells it.
    void ShowCellToolTip(BOOL on);
    void SetToolTipText(const CString& text);
    // The row under a client point, or -1; `column` receives its column.
    int HitTestEx(CPoint point, int* column) const;
    // As HitTestEx, with the cell's rectangle, its right edge inside the client area.
    int CellRectFromPoint(CPoint point, RECT* cell, int* column) const;
    // Opens the in-place edit of a value cell; null when the cell cannot be edited.
    CDataListEdit* EditSubLabel(int row, int column);
    // The open in-place edit, or null.
    CDataListEdit* GetEdit() const { return m_pEdit.get(); }
    // The row holding the current cell, or -1.
    int GetFocusedRow() const;

    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    BOOL OnStartEditing(ROWCOL nRow, ROWCOL nCol) override;
    BOOL OnEditChar(ROWCOL nRow, ROWCOL nCol, UINT nChar) override;
    BOOL OnValidateCell(ROWCOL nRow, ROWCOL nCol) override;
    // An edit ends once: a refused value leaves the old text and closes the editor.
    BOOL KeepsRefusedEdits() const override { return FALSE; }
    BOOL OnEndEditing(ROWCOL nRow, ROWCOL nCol) override;
    BOOL OnGetToolTipText(ROWCOL nRow, ROWCOL nCol, CString& text) override;
    int OnGetCellFrame(ROWCOL nRow, ROWCOL nCol) override;
    // Values change only through the in-place edit: Delete and pasting change no cell.
    BOOL ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt = 1, UINT flags = 0) override;
    BOOL PasteTextFromClipboard(const CGXRange& range) override;

    // The list's styles: cells are edited only with LVS_EDITLABELS; LVS_EX_FULLROWSELECT makes a
    // click move the current cell and tell the parent.
    DWORD m_dwListStyle;
    DWORD m_dwExtendedStyle = 0;

    int m_nCurrentColumn = -1;
    int m_nCurrentRow = -1;
    CPoint m_ptMouse;
    BOOL m_bToolTipCreated = FALSE;
    int m_nToolTipRow = -1;
    int m_nToolTipColumn = -1;
    BOOL m_bCellToolTips = TRUE;
    double m_dMin = 0.0;
    double m_dMax = 0.0;
    BOOL m_bEditAllowed = TRUE;
    BOOL m_bContainerToolTips = FALSE;

private:
    void Notify(UINT message, int row, int column);

    std::unique_ptr<CDataListEdit> m_pEdit;
    CString m_strAccepted;
    CString m_strToolTip;
};

} // namespace trivista

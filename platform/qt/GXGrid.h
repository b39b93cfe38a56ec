// The grid kit: a table of cells, each shown and edited through the style it carries (value, control
// kind, choice list, colours, font, alignment, borders, switches, user attributes). Row 0 holds the
// column titles and column 0 the row titles; data cells count from 1. The core (`CGXGridCore`) keeps
// the cells, the sizes, the current cell and the selection and offers the hooks a derived grid
// overrides; `CGXGridWnd` is the core in a child window. The table is shown by one item view over
// the cells (no widget per cell): cells are painted from their styles, and an editor exists only
// while a cell is being edited.
//
// Edit lifecycle of a cell, as the hooks see it: OnStartEditing (FALSE refuses) when the user starts
// typing, double-clicks, presses F2 or opens a drop-down list; when the edit ends with a text other
// than the cell's, OnValidateCell, the text is stored, OnEndEditing; an edit ended with the unchanged
// text or with Esc runs neither. When OnValidateCell answers FALSE the cell stays in editing (showing
// the warning text the hook set, if any) and the current cell does not move. A check box toggled by a click or
// the space bar runs the same three steps. Moving the current cell, by the user or the program, goes
// through the virtual SetCurrentCell; it ends an edit in progress first.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/qt/ControlWnd.h"
#include "platform/qt/ScrollBar.h"

#include <map>
#include <memory>
#include <vector>

class CGXGridCore;
class QWidget;

namespace vell {
struct PrintDestination;
struct GridViewState;
struct GridCellStore;
struct StyleAttributes;
}

using ROWCOL = DWORD;
using CRowColArray = std::vector<ROWCOL>;

// Control kinds of a cell (the kit's control table; the numbers are its resource ids).
constexpr WORD GX_IDS_CTRL_EDIT = 52500;              // "Edit Control"
constexpr WORD GX_IDS_CTRL_HOTSPOT = 52501;           // "Hotspot Edit": an edit with a button
constexpr WORD GX_IDS_CTRL_CBS_DROPDOWNLIST = 52502;  // "MFC DropDownList": value = choice text
constexpr WORD GX_IDS_CTRL_ZEROBASED_EX = 52503;      // "Combo, disp.choice, 0-base": value = index
constexpr WORD GX_IDS_CTRL_CHECKBOX = 52504;          // "Checkbox": value "1" ticked, "0" not
constexpr WORD GX_IDS_CTRL_CHECKBOX3D = 52505;        // "Checkbox, 3d-Effect"
constexpr WORD GX_IDS_CTRL_PUSHBTN = 52506;           // "Pushbutton": the value is the caption
constexpr WORD GX_IDS_CTRL_SPINEDIT = 52507;          // "Spin Edit": an integer edit with arrows
constexpr WORD GX_IDS_CTRL_HEADER = 52508;            // "Header": a title cell
constexpr WORD GX_IDS_CTRL_STATIC = 52513;            // "Static Text": shown, never edited

// Frames a grid may give a cell over its look: none, a raised button face, a sunken double frame
// on a button face.
constexpr int GX_CELLFRAME_NONE = 0;
constexpr int GX_CELLFRAME_RAISED = 1;
constexpr int GX_CELLFRAME_SUNKEN = 2;

// User attribute ids; a grid may use any other id of its own (a string-table entry's number).
constexpr WORD GX_IDS_UA_TOOLTIPTEXT = 51022;         // "Tooltip-Text": the cell's tool tip

// How SetStyleRange combines the given style with what the cells hold.
enum GXModifyType {
    gxOverride,  // the given attributes replace those of the cell, the others stay
    gxApplyNew,  // only attributes the cell does not hold yet are taken
    gxCopy,      // the cell holds exactly the given style afterwards
    gxExclude,   // the attributes the given style includes are removed from the cell
};

// Update flags of the operations that change cells (the last argument).
constexpr UINT GX_UPDATENOW = 0x0001;  // repaint at once (unless updates are locked)
constexpr UINT GX_INVALIDATE = 0x0002; // repaint with the next paint
constexpr UINT GX_SMART = 0x0004;
constexpr UINT GX_NOREDRAW = 0x0000;   // change the data only; Redraw shows it later
// SetCurrentCell flags.
constexpr UINT GX_SCROLLINVIEW = 0x0100;
constexpr UINT GX_DISPLAYEDITWND = 0x0200;

// Borders of a cell.
enum GXBorderType { gxBorderLeft = 0, gxBorderTop = 1, gxBorderRight = 2, gxBorderBottom = 3 };
constexpr UINT GX_BORDER_LEFT = 0x1;
constexpr UINT GX_BORDER_TOP = 0x2;
constexpr UINT GX_BORDER_RIGHT = 0x4;
constexpr UINT GX_BORDER_BOTTOM = 0x8;
constexpr UINT GX_BORDER_ALL = 0xF;

// Scroll-bar settings of SetScrollBarMode: shown always, or only when the table does not fit.
constexpr UINT gxnEnabled = 0x01;
constexpr UINT gxnShared = 0x02;
constexpr UINT gxnAutomatic = 0x08;
constexpr int SB_BOTH_BARS = SB_BOTH; // the older name of SB_BOTH

// A colour that names a system colour (COLOR_ index of SysColors.h) instead of a fixed value; it is
// resolved when the cell is drawn, so it follows the desktop's palette.
constexpr COLORREF GXSYSCOLOR(int nIndex) { return 0x80000000u | static_cast<COLORREF>(nIndex); }
constexpr bool GXIsSysColor(COLORREF color) { return (color & 0x80000000u) != 0; }
// The colour to draw with: a system colour resolved, any other as it is.
COLORREF GXResolveColor(COLORREF color);

// A range of cells: rows top..bottom and columns left..right, inclusive. A range of whole rows
// (SetRows), whole columns (SetCols) or the whole table (SetTable) stands for every column or row,
// however many the grid has; ExpandRange turns it into cells.
class CGXRange {
public:
    CGXRange() = default;
    CGXRange(ROWCOL nRow, ROWCOL nCol);
    CGXRange(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight);

    CGXRange& SetCells(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight);
    CGXRange& SetCells(ROWCOL nRow, ROWCOL nCol) { return SetCells(nRow, nCol, nRow, nCol); }
    CGXRange& SetRows(ROWCOL nFrom, ROWCOL nTo);
    CGXRange& SetRows(ROWCOL nRow) { return SetRows(nRow, nRow); }
    CGXRange& SetCols(ROWCOL nFrom, ROWCOL nTo);
    CGXRange& SetCols(ROWCOL nCol) { return SetCols(nCol, nCol); }
    CGXRange& SetTable();

    BOOL IsValid() const { return m_bValid; }
    BOOL IsRows() const { return m_bValid && m_bRows && !m_bCols; }
    BOOL IsCols() const { return m_bValid && m_bCols && !m_bRows; }
    BOOL IsTable() const { return m_bValid && m_bRows && m_bCols; }
    BOOL IsCells() const { return m_bValid && !m_bRows && !m_bCols; }
    // Rows count for a range of columns (and columns for rows) only after ExpandRange.
    ROWCOL GetHeight() const { return m_bValid ? bottom - top + 1 : 0; }
    ROWCOL GetWidth() const { return m_bValid ? right - left + 1 : 0; }
    BOOL IsCellInRange(ROWCOL nRow, ROWCOL nCol) const;
    // The cells of this range in a grid of (nMaxRow, nMaxCol) from (nMinRow, nMinCol): a range of
    // rows gets the columns, of columns the rows, and every bound is clipped.
    CGXRange& ExpandRange(ROWCOL nMinRow, ROWCOL nMinCol, ROWCOL nMaxRow, ROWCOL nMaxCol);
    // The common cells of two ranges (both taken as cells); FALSE, and this range invalid, when none.
    BOOL IntersectRange(const CGXRange& r1, const CGXRange& r2);

    friend bool operator==(const CGXRange& a, const CGXRange& b);

    ROWCOL top = 0;
    ROWCOL left = 0;
    ROWCOL bottom = 0;
    ROWCOL right = 0;

private:
    bool m_bValid = false;
    bool m_bRows = false;
    bool m_bCols = false;
};

// The selection: ranges in the order the user made them.
class CGXRangeList {
public:
    int GetCount() const { return static_cast<int>(m_ranges.size()); }
    BOOL IsEmpty() const { return m_ranges.empty(); }
    const CGXRange& GetAt(int index) const { return m_ranges.at(static_cast<size_t>(index)); }
    void AddTail(const CGXRange& range) { m_ranges.push_back(range); }
    void RemoveAll() { m_ranges.clear(); }
    // TRUE when a range of the list holds the cell.
    BOOL IsCellInList(ROWCOL nRow, ROWCOL nCol) const;
    std::vector<CGXRange>::const_iterator begin() const { return m_ranges.begin(); }
    std::vector<CGXRange>::const_iterator end() const { return m_ranges.end(); }

private:
    std::vector<CGXRange> m_ranges;
};

// A cell's font, attribute by attribute: what is not set comes from the grid's standard font.
class CGXFont {
public:
    CGXFont& SetFaceName(LPCTSTR face);
    CGXFont& SetSize(double points);
    CGXFont& SetWeight(LONG weight);
    CGXFont& SetBold(BOOL bold) { return SetWeight(bold ? FW_BOLD : FW_NORMAL); }
    CGXFont& SetItalic(BOOL italic);
    CGXFont& SetUnderline(BOOL underline);

    const CString& GetFaceName() const { return m_face; }
    double GetSize() const { return m_size; }
    LONG GetWeight() const { return m_weight; }
    BOOL GetBold() const { return m_weight >= FW_BOLD; }
    BOOL GetItalic() const { return m_italic; }
    BOOL GetUnderline() const { return m_underline; }
    BOOL GetIncludeFaceName() const { return (m_include & kFace) != 0; }
    BOOL GetIncludeSize() const { return (m_include & kSize) != 0; }
    BOOL GetIncludeWeight() const { return (m_include & kWeight) != 0; }
    BOOL GetIncludeItalic() const { return (m_include & kItalic) != 0; }
    BOOL GetIncludeUnderline() const { return (m_include & kUnderline) != 0; }
    BOOL IsEmpty() const { return m_include == 0; }

    // The attributes `other` sets take the place of these (gxOverride), or fill only those not set.
    void ChangeFont(const CGXFont& other, GXModifyType mt);

    friend bool operator==(const CGXFont& a, const CGXFont& b);

private:
    static constexpr unsigned kFace = 1, kSize = 2, kWeight = 4, kItalic = 8, kUnderline = 16;
    unsigned m_include = 0;
    CString m_face;
    double m_size = 0;
    LONG m_weight = FW_NORMAL;
    BOOL m_italic = FALSE;
    BOOL m_underline = FALSE;
};

// A border line of a cell.
class CGXPen {
public:
    CGXPen() = default;
    CGXPen(UINT style, int width, COLORREF color) : m_style(style), m_width(width), m_color(color) {}
    CGXPen& SetStyle(UINT style) { m_style = style; return *this; }
    CGXPen& SetWidth(int width) { m_width = width; return *this; }
    CGXPen& SetColor(COLORREF color) { m_color = color; return *this; }
    UINT GetStyle() const { return m_style; }
    int GetWidth() const { return m_width; }
    COLORREF GetColor() const { return m_color; }
    friend bool operator==(const CGXPen& a, const CGXPen& b) = default;

private:
    UINT m_style = PS_SOLID;
    int m_width = 1;
    COLORREF m_color = RGB(0, 0, 0);
};

// The style of a cell, or the part of one that an operation changes: every attribute is either
// included (set) or not. The setters include their attribute and answer the style, so that calls
// chain; the getters answer the attribute, or its default when it is not included.
class CGXStyle {
public:
    CGXStyle();
    CGXStyle(const CGXStyle& other);
    CGXStyle& operator=(const CGXStyle& other);
    CGXStyle(CGXStyle&& other) noexcept;
    CGXStyle& operator=(CGXStyle&& other) noexcept;
    ~CGXStyle();

    // Value: the cell's text. The number forms write "%ld" and "%.13g".
    CGXStyle& SetValue(LPCTSTR value);
    CGXStyle& SetValue(const CString& value);
    CGXStyle& SetValue(long value);
    CGXStyle& SetValue(int value) { return SetValue(static_cast<long>(value)); }
    CGXStyle& SetValue(double value);
    const CString& GetValue() const;
    long GetLongValue() const;
    double GetDoubleValue() const;

    CGXStyle& SetControl(WORD nControl);
    // The choices of a drop-down list: each followed by "\n" (a "\r\n" pair counts as one break).
    CGXStyle& SetChoiceList(LPCTSTR choices);
    CGXStyle& SetReadOnly(BOOL readOnly);
    // A cell that is not enabled cannot become the current cell.
    CGXStyle& SetEnabled(BOOL enabled);
    CGXStyle& SetInterior(COLORREF color);
    CGXStyle& SetTextColor(COLORREF color);
    CGXStyle& SetFont(const CGXFont& font, GXModifyType mt = gxOverride);
    // DT_LEFT, DT_CENTER, DT_RIGHT; DT_TOP, DT_VCENTER, DT_BOTTOM.
    CGXStyle& SetHorizontalAlignment(DWORD alignment);
    CGXStyle& SetVerticalAlignment(DWORD alignment);
    CGXStyle& SetWrapText(BOOL wrap);
    // Enter inserts a line break in the cell's editor instead of ending the edit.
    CGXStyle& SetAllowEnter(BOOL allow);
    // Sides are GX_BORDER_ bits; a side set with PS_NULL draws nothing.
    CGXStyle& SetBorders(UINT sides, const CGXPen& pen);
    // A floating cell shows its text across empty cells to its right while the grid's floating mode
    // is on.
    CGXStyle& SetFloatCell(BOOL floatCell);
    CGXStyle& SetUserAttribute(WORD nID, LPCTSTR value);
    CGXStyle& SetUserAttribute(WORD nID, const CString& value) { return SetUserAttribute(nID, value.GetString()); }

    WORD GetControl() const;
    const CString& GetChoiceList() const;
    BOOL GetReadOnly() const;
    BOOL GetEnabled() const;
    COLORREF GetInterior() const;
    COLORREF GetTextColor() const;
    const CGXFont& GetFont() const;
    DWORD GetHorizontalAlignment() const;
    DWORD GetVerticalAlignment() const;
    BOOL GetWrapText() const;
    BOOL GetAllowEnter() const;
    BOOL GetFloatCell() const;
    // The pen of one side (gxBorderLeft ... gxBorderBottom); PS_NULL when none is set.
    CGXPen GetBorders(GXBorderType side) const;
    // Empty when the attribute is not set.
    const CString& GetUserAttribute(WORD nID) const;

    BOOL GetIncludeValue() const;
    BOOL GetIncludeControl() const;
    BOOL GetIncludeChoiceList() const;
    BOOL GetIncludeReadOnly() const;
    BOOL GetIncludeEnabled() const;
    BOOL GetIncludeInterior() const;
    BOOL GetIncludeTextColor() const;
    BOOL GetIncludeFont() const;
    BOOL GetIncludeHorizontalAlignment() const;
    BOOL GetIncludeVerticalAlignment() const;
    BOOL GetIncludeWrapText() const;
    BOOL GetIncludeAllowEnter() const;
    BOOL GetIncludeFloatCell() const;
    BOOL GetIncludeBorders(GXBorderType side) const;
    BOOL GetIncludeUserAttribute(WORD nID) const;

    // Removes an attribute again (no longer included).
    CGXStyle& SetIncludeValue(BOOL include);
    CGXStyle& SetIncludeReadOnly(BOOL include);
    CGXStyle& SetIncludeInterior(BOOL include);
    CGXStyle& SetIncludeTextColor(BOOL include);

    // Combines `source` into this style as the modify type says (gxCopy makes this a copy).
    void ChangeStyle(const CGXStyle& source, GXModifyType mt);
    // The choices of the choice list, in order.
    std::vector<CString> GetChoices() const;

    friend bool operator==(const CGXStyle& a, const CGXStyle& b);

private:
    friend struct vell::GridCellStore;
    // Attributes other than the value are shared between styles and copied on write, so that a
    // style set on a range of cells costs one copy.
    std::shared_ptr<const vell::StyleAttributes> m_attributes;
    CString m_value;
    bool m_includeValue = false;
    vell::StyleAttributes& Mutable();
};

// Settings of the grid as a whole.
class CGXGridParam {
public:
    // The grid keeps no undo history; the switch is kept for the code that turns it off and on
    // around a rebuild.
    void EnableUndo(BOOL enable) { m_bUndo = enable; }
    BOOL IsEnableUndo() const { return m_bUndo; }
    // The table never moves rows or columns by dragging their headers; the switches are kept for
    // the code that turns them off.
    void EnableMoveRows(BOOL enable) { m_bMoveRows = enable; }
    void EnableMoveCols(BOOL enable) { m_bMoveCols = enable; }
    // The program's own writes reach read-only cells whatever this switch says (only the user is kept
    // out of them); it is kept for the code that lifts and restores it around its writes.
    void SetLockReadOnly(BOOL lock) { m_bLockReadOnly = lock; }
    BOOL IsLockReadOnly() const { return m_bLockReadOnly; }
    // Cells show their "Tooltip-Text" attribute as a tool tip.
    void EnableToolTips(BOOL enable) { m_bToolTips = enable; }
    BOOL IsEnableToolTips() const { return m_bToolTips; }

private:
    BOOL m_bUndo = TRUE;
    BOOL m_bMoveRows = FALSE;
    BOOL m_bMoveCols = FALSE;
    BOOL m_bToolTips = TRUE;
    BOOL m_bLockReadOnly = TRUE;
};

// The grid core: the cells and the table's geometry, the current cell, the selection, the hooks.
// A window class (CGXGridWnd, a view later) shows it; without a window the core keeps its cells,
// sizes and current cell and answers for them, so a grid can be filled before it is shown (a
// selection, an editor and the clipboard keys exist only with the window).
class CGXGridCore {
public:
    CGXGridCore();
    virtual ~CGXGridCore();
    CGXGridCore(const CGXGridCore&) = delete;
    CGXGridCore& operator=(const CGXGridCore&) = delete;

    // Table size: data rows 1..GetRowCount(), data columns 1..GetColCount().
    virtual BOOL SetRowCount(ROWCOL nRows, UINT flags = GX_UPDATENOW);
    virtual BOOL SetColCount(ROWCOL nCols, UINT flags = GX_UPDATENOW);
    ROWCOL GetRowCount() const;
    ROWCOL GetColCount() const;
    // Inserts or removes rows before nRow (data rows move down or up, with their sizes).
    BOOL InsertRows(ROWCOL nRow, ROWCOL nCount, UINT flags = GX_UPDATENOW);
    BOOL RemoveRows(ROWCOL nFromRow, ROWCOL nToRow, UINT flags = GX_UPDATENOW);

    // Sizes in pixels; row 0 and column 0 are the title row and column.
    BOOL SetRowHeight(ROWCOL nFromRow, ROWCOL nToRow, int nHeight, UINT flags = GX_UPDATENOW);
    BOOL SetColWidth(ROWCOL nFromCol, ROWCOL nToCol, int nWidth, UINT flags = GX_UPDATENOW);
    int GetRowHeight(ROWCOL nRow) const;
    int GetColWidth(ROWCOL nCol) const;
    void SetDefaultRowHeight(int nHeight, UINT flags = GX_UPDATENOW);
    void SetDefaultColWidth(int nWidth, UINT flags = GX_UPDATENOW);
    // Each column of the range as wide as the widest text (or check box) its cells in the range show,
    // in their fonts; narrower than before only when bCanShrink. A range of rows only sizes every
    // column over those rows.
    BOOL ResizeColWidthsToFit(CGXRange range, BOOL bCanShrink = TRUE, UINT flags = GX_UPDATENOW);
    BOOL HideRows(ROWCOL nFromRow, ROWCOL nToRow, BOOL bHide = TRUE, UINT flags = GX_UPDATENOW);
    BOOL HideCols(ROWCOL nFromCol, ROWCOL nToCol, BOOL bHide = TRUE, UINT flags = GX_UPDATENOW);
    BOOL IsRowHidden(ROWCOL nRow) const;
    BOOL IsColHidden(ROWCOL nCol) const;
    // Rows 0..nFrozenRows stay in view while the rest scrolls: the frozen data rows show under the
    // title row, in the band that does not scroll (their cells are shown, not edited there).
    BOOL SetFrozenRows(ROWCOL nFrozenRows, ROWCOL nHeaderRows = 0, UINT flags = GX_UPDATENOW);
    BOOL SetFrozenCols(ROWCOL nFrozenCols, ROWCOL nHeaderCols = 0, UINT flags = GX_UPDATENOW);
    ROWCOL GetFrozenRows() const;
    ROWCOL GetFrozenCols() const;
    // nBar SB_HORZ, SB_VERT or SB_BOTH; gxnEnabled shows the bar always, gxnAutomatic when the
    // table does not fit, 0 never.
    void SetScrollBarMode(int nBar, UINT settings);
    // The clipboard carries text only whatever the flags; they are kept for the code that sets them.
    void SetClipboardFlags(DWORD flags) { m_nClipboardFlags = flags; }
    DWORD GetClipboardFlags() const { return m_nClipboardFlags; }

    CGXGridParam* GetParam() { return &m_param; }
    // The style every cell starts from (font, colours, control, alignment). ChangeStandardStyle
    // redraws; a change through the reference shows with the next Redraw.
    CGXStyle& StandardStyle();
    void ChangeStandardStyle(const CGXStyle& style, GXModifyType mt = gxOverride, UINT flags = GX_UPDATENOW);

    // Cells. The range is clipped to the table; a range of rows or columns covers all their cells.
    virtual BOOL SetStyleRange(const CGXRange& range, const CGXStyle& style, GXModifyType mt = gxOverride,
                               int nType = 0, UINT flags = GX_UPDATENOW);
    BOOL SetValueRange(const CGXRange& range, LPCTSTR value, GXModifyType mt = gxOverride, int nType = 0,
                       UINT flags = GX_UPDATENOW);
    BOOL SetValueRange(const CGXRange& range, const CString& value, GXModifyType mt = gxOverride, int nType = 0,
                       UINT flags = GX_UPDATENOW);
    BOOL SetValueRange(const CGXRange& range, long value, GXModifyType mt = gxOverride, int nType = 0,
                       UINT flags = GX_UPDATENOW);
    BOOL SetValueRange(const CGXRange& range, double value, GXModifyType mt = gxOverride, int nType = 0,
                       UINT flags = GX_UPDATENOW);
    // The stored text of a cell (empty outside the table). While the cell is being edited this is
    // the text before the edit.
    const CString& GetValueRowCol(ROWCOL nRow, ROWCOL nCol) const;
    // The style the cell is drawn with: the standard style with the cell's own attributes over it.
    BOOL ComposeStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle* pStyle) const;
    // Only the attributes the cell itself holds.
    BOOL GetStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle& style) const;
    // Cells (nRow, nCol)..(nToRow, nToCol) are shown as one cell with the style and value of the
    // first; SetCoveredCellsRowCol(nRow, nCol, nRow, nCol) uncovers them.
    BOOL SetCoveredCellsRowCol(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol, UINT flags = GX_UPDATENOW);
    // The covered range that holds the cell; FALSE when the cell is covered by none.
    BOOL GetCoveredCellsRowCol(ROWCOL nRow, ROWCOL nCol, CGXRange& range) const;

    // Updates: while locked nothing is repainted or re-laid out; Redraw shows everything changed.
    // Answers the previous state.
    BOOL LockUpdate(BOOL bLock = TRUE);
    BOOL IsLockUpdate() const;
    void Redraw(UINT flags = GX_INVALIDATE);

    // The current cell: the cell that keyboard input edits. FALSE when there is none.
    BOOL GetCurrentCell(ROWCOL& nRow, ROWCOL& nCol) const;
    BOOL IsCurrentCell(ROWCOL nRow, ROWCOL nCol) const;
    // Moves the current cell, ending (and storing) an edit in progress first. Every move goes
    // through here, also the user's; (0, 0) leaves the grid without a current data cell. FALSE when
    // the cell is outside the table or not enabled.
    virtual BOOL SetCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT flags = GX_SCROLLINVIEW | GX_UPDATENOW);
    BOOL ScrollCellInView(ROWCOL nRow, ROWCOL nCol, UINT flags = GX_UPDATENOW);
    // TRUE while the current cell's editor is open.
    BOOL IsActiveCurrentCell() const;
    // Ends the edit of the current cell: bSaveAndValidate stores the edited text (running
    // OnValidateCell and OnEndEditing), otherwise the edit is dropped; the edit is closed either
    // way and the answer is TRUE. The kit calls it before a copy, a paste and printing. A move of
    // the current cell ends the edit itself without calling it, so an override may store the edit
    // by moving the current cell.
    virtual BOOL TransferCurrentCell(BOOL bSaveAndValidate = TRUE, UINT flags = GX_UPDATENOW,
                                     BOOL bCreateHint = TRUE);
    // Opens the current cell's editor as the user would (F2); FALSE when the cell cannot be edited
    // or OnStartEditing refused.
    BOOL StartEditing();
    // While OnValidateCell runs: the text the edit ends with (for a "0-base" drop-down list the
    // chosen index as decimal text). Empty otherwise.
    const CString& GetEditText() const;
    // While OnValidateCell runs: the text stored when the hook accepts, or shown by the editor that
    // stays open when it refuses. Outside the hook nothing happens.
    void SetEditText(const CString& text);
    // While OnValidateCell runs: the message shown to the user when the hook refuses; each
    // validation starts without one.
    void SetWarningText(const CString& text);
    const CString& GetWarningText() const { return m_warningText; }

    // Floating cells (1 on, 0 off): a cell whose style floats shows its text over the empty cells to
    // its right.
    void SetFloatCellsMode(WORD nMode, BOOL bRedraw = TRUE);
    WORD GetFloatCellsMode() const;

    // Selection.
    BOOL SelectRange(const CGXRange& range, BOOL bSelect = TRUE, BOOL bUpdate = TRUE);
    void ClearSelection();
    // The selected ranges; with bCanUseCurrentCell the current cell counts as selected when nothing is.
    BOOL CopyRangeList(CGXRangeList& list, BOOL bCanUseCurrentCell) const;
    // The rows (columns) that hold selected cells, ascending, each once; bRangeRowsOnly: only rows
    // selected as whole rows. Answers the count.
    ROWCOL GetSelectedRows(CRowColArray& rows, BOOL bRangeRowsOnly = FALSE, BOOL bCanUseCurrentCell = TRUE) const;
    ROWCOL GetSelectedCols(CRowColArray& cols, BOOL bRangeColsOnly = FALSE, BOOL bCanUseCurrentCell = TRUE) const;

    // Clipboard, as tab-separated text with one line per row. Copy takes the selection (or the current
    // cell); Paste computes the target range from the current cell (or the selection's first cell)
    // and the text's size, clipped to the table, hands it to PasteTextFromClipboard and, when cells
    // were pasted, to OnCellsPasted. Cut copies and then empties the copied range through CutRange.
    // Paste, Cut, Undo and Redo answer FALSE when they did nothing; a grid overrides them to refuse.
    BOOL Copy();
    virtual BOOL Paste();
    virtual BOOL Cut();
    virtual BOOL CutRange(const CGXRange& range);
    // The grid keeps no undo history: both answer FALSE.
    virtual BOOL Undo();
    virtual BOOL Redo();
    BOOL CanCopy() const;
    BOOL CanPaste() const;
    // The text Copy would put on the clipboard for the range.
    CString CopyTextFromRange(const CGXRange& range) const;

    // Prints the table to a PDF file or a desktop printer: as many rows per page as fit, the title
    // row on every page. FALSE when it cannot; `why` then names the file and the cause when a file
    // was at fault.
    BOOL PrintTo(const vell::PrintDestination& destination, CString* why = nullptr);
    // Shows the pages PrintTo would print in a modal print preview.
    void PrintPreview(const CString& title);

    // Hooks.
    // Editing of the cell starts; FALSE refuses the edit.
    virtual BOOL OnStartEditing(ROWCOL nRow, ROWCOL nCol);
    // The edit ends with a new text (GetEditText); FALSE drops it and the cell keeps its value.
    virtual BOOL OnValidateCell(ROWCOL nRow, ROWCOL nCol);
    // Whether a refused edit stays open with its text (TRUE, the default) or closes with the cell
    // unchanged, for grids whose edits end once whatever the validation says.
    virtual BOOL KeepsRefusedEdits() const { return TRUE; }
    // The cell's new text is stored; the answer is ignored.
    virtual BOOL OnEndEditing(ROWCOL nRow, ROWCOL nCol);
    // The button of a cell (edit with a button, push button) was clicked.
    virtual void OnClickedButtonRowCol(ROWCOL nRow, ROWCOL nCol);
    // A key message (WM_KEYDOWN, WM_CHAR) for the grid, pSender the window it came to. The kit's
    // handling (moving, editing, clipboard keys) runs here: TRUE when handled. An override that answers
    // TRUE without calling the base swallows the key.
    virtual BOOL ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt = 1, UINT flags = 0);
    // Pastes `text` (tab/newline) into the range: values of cells that are not read-only. Answers
    // FALSE when nothing was pasted; an override refuses a paste by answering FALSE.
    virtual BOOL PasteTextFromClipboard(const CGXRange& range);
    // After a paste that changed cells: the range the clipboard text went into.
    virtual void OnCellsPasted(const CGXRange& range);
    // May the user drag the column's border? TRUE for every column but a hidden one.
    virtual BOOL OnTrackColWidth(ROWCOL nCol);
    // A character typed into the open editor of a one-line cell; FALSE drops it.
    virtual BOOL OnEditChar(ROWCOL nRow, ROWCOL nCol, UINT nChar);
    // The cell's tool tip computed when it is asked for, before the style's; TRUE when `text`
    // holds it. Shown only while tool tips are enabled.
    virtual BOOL OnGetToolTipText(ROWCOL nRow, ROWCOL nCol, CString& text);
    // How the cell is framed over its look (GX_CELLFRAME_...), title cells included.
    virtual int OnGetCellFrame(ROWCOL nRow, ROWCOL nCol);

    // The cell under a point of the grid's client area; FALSE outside the cells (row or column 0
    // is a title cell).
    BOOL HitTestRowCol(CPoint pt, ROWCOL& nRow, ROWCOL& nCol) const;
    // The cell's rectangle in client coordinates; empty when it is not in view.
    CRect CalcRectFromRowCol(ROWCOL nRow, ROWCOL nCol) const;

    // The widget that shows the table; null until the window made it.
    QWidget* GetGridWidget() const;

protected:
    // For the window classes: makes the table's widget as a child of `parent`, its input going
    // through `window` (mouse and key messages reach the window's handlers before the table).
    QWidget* CreateGridWidget(QWidget* parent, CWnd& window);
    // The window's default handling of the routed message: the table's own reaction to it.
    BOOL RunGridDefault(UINT message);

    DWORD m_nClipboardFlags = 0;

private:
    friend struct vell::GridViewState;
    std::unique_ptr<vell::GridCellStore> m_cells;
    std::unique_ptr<vell::GridViewState> m_view;
    CGXGridParam m_param;
    CString m_warningText;
};

// The grid in a child window (WS_BORDER, WS_VSCROLL and WS_HSCROLL are kept; the table scrolls as
// its scroll-bar mode says). Mouse and key messages reach the window's handlers first: a derived
// class's OnRButtonDown sees the right button, and OnKeyDown hands keys to ProcessKeys.
class CGXGridWnd : public vell::ControlWnd, public CGXGridCore {
public:
    CGXGridWnd();
    ~CGXGridWnd() override;

    // The kit's initialisation after Create: shows the table as the core holds it (the core may
    // have been filled before the window was made).
    void Initialize();

    // Hands the key to ProcessKeys.
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* MakeControl(QWidget* parent) override;
};

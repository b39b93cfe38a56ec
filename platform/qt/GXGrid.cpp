/*
 * Keeps the grid's cells in a GridCellStore, one flat row-major vector of CGXStyle with row 0 and
 * column 0 as the title row and column. Each cell's look falls back field by field from the cell's
 * own attributes to the standard style, or to a title look built over it. CGXGridCore edits the
 * store and then, when a view state is attached, tells it what changed: StructureChanged for row
 * or column counts, SizesChanged for sizes, CellsChanged for contents. The current cell lives in
 * the store and the edit text in the view. Copy and paste move tab-separated text through the
 * clipboard, and CGXGridWnd hosts the core in a control window and sends its keys to ProcessKeys.
 */
#include "platform/qt/GXGrid.h"

#include "platform/base/GlobalMemory.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/ControlInput_p.h"
#include "platform/qt/GXGrid_p.h"
#include "platform/qt/ScrollBar.h"
#include "platform/qt/SysColors.h"

#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

using vell::CellLook;
using vell::GridCellStore;
using vell::StyleAttributes;

// A color that GXIsSysColor marks is replaced by GetSysColor, with the color's low byte as the
// index. Any other color is returned unchanged.
COLORREF GXResolveColor(COLORREF color)
{
    return GXIsSysColor(color) ? GetSysColor(static_cast<int>(color & 0xFF)) : color;
}

// ---------------------------------------------------------------------------------------------
// The cell store

namespace vell {

namespace {

// One shared empty string, so that getters returning a reference have something to return for
// cells outside the grid. It is static so the reference outlives the call.
const CString& NoText()
{
    static const CString empty;
    return empty;
}

// Only these five control kinds open an editor. Every other kind, headers and static cells among
// them, gives false.
bool IsEditorControl(WORD control)
{
    switch (control) {
    case GX_IDS_CTRL_EDIT:
    case GX_IDS_CTRL_HOTSPOT:
    case GX_IDS_CTRL_CBS_DROPDOWNLIST:
    case GX_IDS_CTRL_ZEROBASED_EX:
    case GX_IDS_CTRL_SPINEDIT:
        return true;
    default:
        return false;
    }
}

} // namespace

// In a zero-based list cell the value is an index into the choices, and the text shown is that
// choice. With choices Red, Green, Blue, a value of "1" shows Green, while "5" or "-1" shows
// nothing. Because atol reads non-numeric text as 0, such a value shows the first choice.
CString CellLook::DisplayText() const
{
    // Other controls show their value unchanged, and a missing value shows empty text. An empty
    // value in a list cell also shows empty text rather than choice 0.
    if (control != GX_IDS_CTRL_ZEROBASED_EX || !value || value->IsEmpty())
        return value ? *value : CString();
    // Dereferences choices, which Look always sets.
    const std::vector<CString> list = SplitChoices(*choices);
    const long index = std::atol(value->GetString());
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return CString();
    return list[static_cast<size_t>(index)];
}

bool CellLook::OpensEditor() const { return IsEditorControl(control); }

// Cells are stored row by row, cols + 1 to a row, titles included. A change in row count alone can
// therefore resize the vector in place, because existing indices keep their meaning. A change in
// column count changes the stride, so cells are copied into a new vector. For example, going from
// 2 to 3 columns moves cell (1,1) from index 1*3+1=4 to index 1*4+1=5.
void GridCellStore::Resize(ROWCOL newRows, ROWCOL newCols)
{
    if (newRows == rows && newCols == cols)
        return;
    if (newCols == cols) {
        cells.resize(static_cast<size_t>(newRows + 1) * (newCols + 1));
    } else {
        // The rows and columns both sizes share are kept, title row and column included. The rest
        // start as default styles.
        std::vector<CGXStyle> resized(static_cast<size_t>(newRows + 1) * (newCols + 1));
        const ROWCOL keepRows = std::min(rows, newRows);
        const ROWCOL keepCols = std::min(cols, newCols);
        for (ROWCOL r = 0; r <= keepRows; ++r)
            for (ROWCOL c = 0; c <= keepCols; ++c)
                resized[static_cast<size_t>(r) * (newCols + 1) + c] = std::move(Cell(r, c));
        cells = std::move(resized);
    }
    rows = newRows;
    cols = newCols;
    // New rows and columns get -1, meaning the default size, and 0, meaning not hidden. Shrinking
    // just truncates these vectors.
    rowHeights.resize(rows + 1, -1);
    colWidths.resize(cols + 1, -1);
    hiddenRows.resize(rows + 1, 0);
    hiddenCols.resize(cols + 1, 0);
    // Covered ranges whose top-left corner falls outside the new grid are dropped, and the rest
    // are cut to the new edges.
    std::erase_if(covered, [&](const CGXRange& range) { return range.top > rows || range.left > cols; });
    for (CGXRange& range : covered)
        range.SetCells(range.top, range.left, std::min(range.bottom, rows), std::min(range.right, cols));
    // A current cell that no longer exists is cleared rather than moved.
    if (hasCurrent && (currentRow > rows || currentCol > cols))
        hasCurrent = false;
}

// The clamp keeps the title row at 0 fixed, and before = rows + 1 appends. For example, with 5
// rows and 3 columns the stride is 4; inserting 2 rows before row 2 adds 8 default styles at index
// 8 and makes 7 rows. The current cell moves down when it is at or below the insertion point.
void GridCellStore::InsertRows(ROWCOL before, ROWCOL count)
{
    before = std::clamp<ROWCOL>(before, 1, rows + 1);
    const size_t stride = cols + 1;
    cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(before * stride), count * stride, CGXStyle());
    rowHeights.insert(rowHeights.begin() + before, count, -1);
    hiddenRows.insert(hiddenRows.begin() + before, count, 0);
    rows += count;
    if (hasCurrent && currentRow >= before)
        currentRow += count;
}

// Bounds are cut to the data rows 1..rows, and an empty span does nothing. A covered range that
// overlaps the removed rows is dropped as a whole. For example, removing rows 3..5 of 10 turns
// current row 7 into row 4, while a current row of 4 clears the current cell.
void GridCellStore::RemoveRows(ROWCOL from, ROWCOL to)
{
    from = std::max<ROWCOL>(from, 1);
    to = std::min(to, rows);
    if (from > to)
        return;
    const size_t stride = cols + 1;
    cells.erase(cells.begin() + static_cast<std::ptrdiff_t>(from * stride),
                cells.begin() + static_cast<std::ptrdiff_t>((to + 1) * stride));
    rowHeights.erase(rowHeights.begin() + from, rowHeights.begin() + to + 1);
    hiddenRows.erase(hiddenRows.begin() + from, hiddenRows.begin() + to + 1);
    const ROWCOL count = to - from + 1;
    rows -= count;
    std::erase_if(covered, [&](const CGXRange& range) { return range.bottom >= from && range.top <= to; });
    if (hasCurrent && currentRow >= from)
        hasCurrent = currentRow > to ? (currentRow -= count, true) : false;
}

// Passes the range through ExpandRange with the grid's full extent, title row and column included.
// Callers then check IsValid.
CGXRange GridCellStore::Clip(const CGXRange& range) const
{
    CGXRange clipped = range;
    clipped.ExpandRange(0, 0, rows, cols);
    return clipped;
}

// gxCopy replaces each cell's whole style. The other modes treat the value and the attributes
// separately: gxOverride always takes the value, gxApplyNew takes it only where the cell has none,
// and gxExclude drops the cell's value.
void GridCellStore::Apply(const CGXRange& range, const CGXStyle& style, GXModifyType mt)
{
    if (!range.IsValid())
        return;
    // Cells that shared attributes before share the combined attributes after.
    std::map<const StyleAttributes*, std::pair<std::shared_ptr<const StyleAttributes>,
                                               std::shared_ptr<const StyleAttributes>>> combined;
    // For attributes, the combined map is keyed by each cell's attribute block before the change,
    // so cells that shared a block get one shared result. For example, 100 cells with no
    // attributes run CombineAttributes once. The map also holds the old shared_ptr, keeping that
    // block alive while cells are reassigned. Otherwise a freed block's address could be reused
    // and match a stale entry.
    const StyleAttributes* source = style.m_attributes.get();
    for (ROWCOL r = range.top; r <= range.bottom; ++r) {
        for (ROWCOL c = range.left; c <= range.right; ++c) {
            CGXStyle& cell = Cell(r, c);
            if (mt == gxCopy) {
                cell = style;
                continue;
            }
            if (style.m_includeValue) {
                const bool take = mt == gxOverride || (mt == gxApplyNew && !cell.m_includeValue);
                if (take)
                    SetValue(r, c, style.m_value);
                else if (mt == gxExclude)
                    cell.SetIncludeValue(FALSE);
            }
            // A style without an attribute block changes values only.
            if (!source)
                continue;
            const StyleAttributes* before = cell.m_attributes.get();
            auto found = combined.find(before);
            if (found == combined.end()) {
                auto result = CombineAttributes(cell.m_attributes, *source, mt);
                found = combined.emplace(before, std::make_pair(cell.m_attributes, std::move(result))).first;
            }
            cell.m_attributes = found->second.second;
        }
    }
}

// Storing a value also marks it as included, which gxApplyNew and gxExclude rely on.
void GridCellStore::SetValue(ROWCOL row, ROWCOL col, const CString& value)
{
    CGXStyle& cell = Cell(row, col);
    cell.m_value = value;
    cell.m_includeValue = true;
}

namespace {

// The cell's attribute when it sets it, else the standard style's (or the title look's).
template <class T>
const T& Pick(const StyleAttributes* cell, const StyleAttributes& standard, unsigned bit, T StyleAttributes::*field)
{
    // Takes the field from the cell only when the cell's include mask has the bit. A null cell
    // always takes the fallback.
    return cell && (cell->include & bit) != 0 ? cell->*field : standard.*field;
}

// The title look over the standard style: raised, centred, never edited.
StyleAttributes TitleAttributes(const StyleAttributes& standard)
{
    // Starts from a copy of the standard attributes, so fields not overridden here, such as the
    // font, follow the standard style.
    StyleAttributes title = standard;
    title.control = GX_IDS_CTRL_HEADER;
    title.interior = GXSYSCOLOR(COLOR_BTNFACE);
    title.textColor = GXSYSCOLOR(COLOR_BTNTEXT);
    title.hAlign = DT_CENTER;
    title.vAlign = DT_VCENTER;
    title.readOnly = TRUE;
    return title;
}

} // namespace

// The standard style may have no attribute block. Default-constructed attributes then stand in,
// and the static keeps the returned reference valid.
const StyleAttributes& GridCellStore::StandardAttributes() const
{
    static const StyleAttributes defaults;
    return standard.m_attributes ? *standard.m_attributes : defaults;
}

// Resolves every field of a cell's look. Title cells fall back to the title look and are always
// read-only, whatever they set themselves. The value points at the cell's own string, so a look
// reflects the store only while that cell's storage is unchanged.
CellLook GridCellStore::Look(ROWCOL row, ROWCOL col) const
{
    CellLook look;
    const CGXStyle& cell = Cell(row, col);
    const StyleAttributes& base = StandardAttributes();
    const bool title = row == 0 || col == 0;
    const StyleAttributes titleBase = title ? TitleAttributes(base) : StyleAttributes();
    const StyleAttributes& fallback = title ? titleBase : base;
    const StyleAttributes* own = cell.m_attributes.get();
    look.title = title;
    look.value = &cell.m_value;
    look.control = Pick(own, fallback, StyleAttributes::kControl, &StyleAttributes::control);
    look.choices = &Pick(own, fallback, StyleAttributes::kChoices, &StyleAttributes::choices);
    look.readOnly = title ? TRUE : Pick(own, fallback, StyleAttributes::kReadOnly, &StyleAttributes::readOnly);
    look.enabled = Pick(own, fallback, StyleAttributes::kEnabled, &StyleAttributes::enabled);
    look.interior = Pick(own, fallback, StyleAttributes::kInterior, &StyleAttributes::interior);
    look.textColor = Pick(own, fallback, StyleAttributes::kTextColor, &StyleAttributes::textColor);
    look.hAlign = Pick(own, fallback, StyleAttributes::kHAlign, &StyleAttributes::hAlign);
    look.vAlign = Pick(own, fallback, StyleAttributes::kVAlign, &StyleAttributes::vAlign);
    look.wrap = Pick(own, fallback, StyleAttributes::kWrap, &StyleAttributes::wrap);
    look.allowEnter = Pick(own, fallback, StyleAttributes::kAllowEnter, &StyleAttributes::allowEnter);
    look.floatCell = Pick(own, fallback, StyleAttributes::kFloat, &StyleAttributes::floatCell);
    // Unlike the other fields, the font merges: the fallback font comes first, and the cell's font
    // is applied over it with gxOverride.
    look.font = fallback.font;
    if (own && (own->include & StyleAttributes::kFont) != 0)
        look.font.ChangeFont(own->font, gxOverride);
    // Each side is resolved on its own, with bit kBorderLeft << side for sides 0..3. When neither
    // the cell nor the fallback sets a side, it gets a PS_NULL pen, meaning no border is drawn.
    for (int side = 0; side < 4; ++side) {
        const unsigned bit = StyleAttributes::kBorderLeft << side;
        const StyleAttributes* from = own && (own->include & bit) != 0 ? own
                                    : (fallback.include & bit) != 0 ? &fallback
                                                                    : nullptr;
        look.borders[side] = from ? from->borders[side] : CGXPen(PS_NULL, 0, 0);
    }
    if (own) {
        // A tooltip comes only from the cell's own user attributes, never from the standard style.
        const auto tip = own->user.find(GX_IDS_UA_TOOLTIPTEXT);
        if (tip != own->user.end())
            look.toolTip = &tip->second;
    }
    return look;
}

// Unlike Look, this falls back to the standard style even for title cells.
bool GridCellStore::IsEnabled(ROWCOL row, ROWCOL col) const
{
    const StyleAttributes& base = StandardAttributes();
    return Pick(Cell(row, col).m_attributes.get(), base, StyleAttributes::kEnabled, &StyleAttributes::enabled) != FALSE;
}

// Title cells are never editable. Any other cell is editable when it is enabled and not read-only,
// each taken from the cell or else from the standard style.
bool GridCellStore::IsEditable(ROWCOL row, ROWCOL col) const
{
    if (row == 0 || col == 0)
        return false;
    const StyleAttributes& base = StandardAttributes();
    const StyleAttributes* own = Cell(row, col).m_attributes.get();
    return !Pick(own, base, StyleAttributes::kReadOnly, &StyleAttributes::readOnly)
        && Pick(own, base, StyleAttributes::kEnabled, &StyleAttributes::enabled);
}

WORD GridCellStore::ControlOf(ROWCOL row, ROWCOL col) const
{
    if (row == 0 || col == 0)
        return GX_IDS_CTRL_HEADER;
    const StyleAttributes& base = StandardAttributes();
    return Pick(Cell(row, col).m_attributes.get(), base, StyleAttributes::kControl, &StyleAttributes::control);
}

// Rows past the last one, and hidden rows, count 0. A stored -1 means the default height, while a
// stored 0 stays 0. For example, with rowHeights[3] = -1 and a default of 20, row 3 is 20 high.
int GridCellStore::RowHeight(ROWCOL row) const
{
    if (row > rows || hiddenRows[row])
        return 0;
    return rowHeights[row] >= 0 ? rowHeights[row] : defaultRowHeight;
}

int GridCellStore::ColWidth(ROWCOL col) const
{
    if (col > cols || hiddenCols[col])
        return 0;
    return colWidths[col] >= 0 ? colWidths[col] : defaultColWidth;
}

// Returns the first covered range that holds the cell, scanning linearly in insertion order.
const CGXRange* GridCellStore::CoveringRange(ROWCOL row, ROWCOL col) const
{
    for (const CGXRange& range : covered)
        if (range.IsCellInRange(row, col))
            return &range;
    return nullptr;
}

// For an empty cell in column 2 or later, the nearest non-empty cell to its left decides. Its
// column is returned if that cell floats, otherwise 0. Cells further left are never considered.
// For example, with column 4 and column 3 empty and a floating "long text" in column 2, cell (r,4)
// returns 2. 0 means no source, since column 0 is a title.
ROWCOL GridCellStore::FloatSource(ROWCOL row, ROWCOL col) const
{
    if (floatCellsMode == 0 || row > rows || col > cols || col <= 1 || !Cell(row, col).GetValue().IsEmpty())
        return 0;
    for (ROWCOL c = col - 1; c >= 1; --c) {
        if (Cell(row, c).GetValue().IsEmpty())
            continue;
        return Look(row, c).floatCell ? c : 0;
    }
    return 0;
}

} // namespace vell

// ---------------------------------------------------------------------------------------------
// CGXGridCore

namespace {

CString FormatLong(long value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%ld", value);
    return CString(text);
}

CString FormatDouble(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.13g", value);
    return CString(text);
}

// Clipboard text as rows of tab-separated fields; a line break at the very end ends the last row.
std::vector<std::vector<CString>> ParseTable(const CString& text)
{
    // Carriage returns are removed so that CRLF and LF text parse alike, and one trailing newline
    // is dropped so it adds no empty row. For example, "a\tb\r\nc\r\n" gives [[a,b],[c]], and
    // "a\n\n" gives [[a],[""]]. Text that is empty, or only a line break, gives no rows.
    std::vector<std::vector<CString>> table;
    std::string all = text.str();
    std::erase(all, '\r');
    if (!all.empty() && all.back() == '\n')
        all.pop_back();
    if (all.empty())
        return table;
    size_t lineStart = 0;
    while (lineStart <= all.size()) {
        size_t lineEnd = all.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = all.size();
        std::vector<CString> fields;
        size_t fieldStart = lineStart;
        while (true) {
            size_t fieldEnd = all.find('\t', fieldStart);
            // A tab beyond this line's end belongs to a later line, so the field ends at the
            // line's end.
            if (fieldEnd == std::string::npos || fieldEnd > lineEnd)
                fieldEnd = lineEnd;
            fields.emplace_back(all.substr(fieldStart, fieldEnd - fieldStart));
            if (fieldEnd == lineEnd)
                break;
            fieldStart = fieldEnd + 1;
        }
        table.push_back(std::move(fields));
        lineStart = lineEnd + 1;
    }
    return table;
}

// Gives empty text when the clipboard cannot be opened or holds no CF_TEXT. Bounding strnlen by
// GlobalSize stops the read at the block's end even when the block has no terminating NUL.
CString ReadClipboardText(HWND owner)
{
    CString text;
    if (!OpenClipboard(owner))
        return text;
    if (const HANDLE data = GetClipboardData(CF_TEXT)) {
        const auto block = static_cast<HGLOBAL>(data);
        const auto* bytes = static_cast<const char*>(GlobalLock(block));
        if (bytes)
            text = CString(bytes, static_cast<int>(strnlen(bytes, GlobalSize(block))));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

// Copies the text with its terminating NUL. Once SetClipboardData succeeds the clipboard owns the
// block, so it is freed here only on failure.
BOOL WriteClipboardText(HWND owner, const CString& text)
{
    if (!OpenClipboard(owner))
        return FALSE;
    EmptyClipboard();
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, static_cast<size_t>(text.GetLength()) + 1);
    std::memcpy(GlobalLock(block), text.GetString(), static_cast<size_t>(text.GetLength()) + 1);
    GlobalUnlock(block);
    const bool set = SetClipboardData(CF_TEXT, block) != nullptr;
    if (!set)
        GlobalFree(block);
    CloseClipboard();
    return set ? TRUE : FALSE;
}

// What a cell stores for a pasted text: a "0-base" list stores the index of the choice it names
// (copying gave its text), any other cell the text.
CString PastedValue(const CellLook& look, const CString& text)
{
    // With choices Red, Green, Blue, pasting "Blue" stores "2", which DisplayText turns back into
    // "Blue", so copy and paste round-trip. Text that names no choice is stored as it is.
    if (look.control != GX_IDS_CTRL_ZEROBASED_EX)
        return text;
    const std::vector<CString> choices = vell::SplitChoices(*look.choices);
    const auto found = std::find(choices.begin(), choices.end(), text);
    return found == choices.end() ? text : FormatLong(static_cast<long>(found - choices.begin()));
}

// Static, header and push-button cells are skipped by paste.
bool IsPasteTarget(WORD control)
{
    return control != GX_IDS_CTRL_STATIC && control != GX_IDS_CTRL_HEADER && control != GX_IDS_CTRL_PUSHBTN;
}

// Sets the value (a size, or whether hidden) of the rows or columns from..to, cut at the last one
// there is, and has the view, if any, lay them out again; FALSE for an empty range. `rows`: rows'
// heights change, not what their texts need.
template <typename Value>
BOOL SetLines(std::vector<Value>& values, ROWCOL from, ROWCOL to, ROWCOL last, int value, vell::GridViewState* view,
              UINT flags, bool rows)
{
    to = std::min(to, last);
    if (from > to)
        return FALSE;
    std::fill(values.begin() + from, values.begin() + to + 1, value);
    if (view)
        view->SizesChanged(flags, rows);
    return TRUE;
}

} // namespace

// Cells without their own attributes take these standard settings: editable, enabled, window
// colors, text at the top left, no wrap.
CGXGridCore::CGXGridCore() : m_cells(std::make_unique<GridCellStore>())
{
    m_cells->standard.SetControl(GX_IDS_CTRL_EDIT)
        .SetReadOnly(FALSE)
        .SetEnabled(TRUE)
        .SetInterior(GXSYSCOLOR(COLOR_WINDOW))
        .SetTextColor(GXSYSCOLOR(COLOR_WINDOWTEXT))
        .SetHorizontalAlignment(DT_LEFT)
        .SetVerticalAlignment(DT_TOP)
        .SetWrapText(FALSE)
        .SetAllowEnter(FALSE);
}

CGXGridCore::~CGXGridCore()
{
    // Breaks the connection held in the view state's gone member, so that it cannot call into this
    // core once the core is destroyed.
    if (m_view)
        QObject::disconnect(m_view->gone);
}

// Counts above kMaxRowCol - 1 are refused. The store is resized first, and the view is told only
// after that.
BOOL CGXGridCore::SetRowCount(ROWCOL nRows, UINT flags)
{
    if (nRows > vell::kMaxRowCol - 1)
        return FALSE;
    m_cells->Resize(nRows, m_cells->cols);
    if (m_view)
        m_view->StructureChanged(flags);
    return TRUE;
}

BOOL CGXGridCore::SetColCount(ROWCOL nCols, UINT flags)
{
    if (nCols > vell::kMaxRowCol - 1)
        return FALSE;
    m_cells->Resize(m_cells->rows, nCols);
    if (m_view)
        m_view->StructureChanged(flags);
    return TRUE;
}

ROWCOL CGXGridCore::GetRowCount() const { return m_cells->rows; }
ROWCOL CGXGridCore::GetColCount() const { return m_cells->cols; }

BOOL CGXGridCore::InsertRows(ROWCOL nRow, ROWCOL nCount, UINT flags)
{
    // Insertion points run from 1 to rows + 1, and a count of 0 is refused.
    if (nCount == 0 || nRow == 0 || nRow > m_cells->rows + 1)
        return FALSE;
    m_cells->InsertRows(nRow, nCount);
    if (m_view)
        m_view->StructureChanged(flags);
    return TRUE;
}

BOOL CGXGridCore::RemoveRows(ROWCOL nFromRow, ROWCOL nToRow, UINT flags)
{
    // The start must be an existing data row. An end past the last row is cut by the store.
    if (nFromRow == 0 || nFromRow > nToRow || nFromRow > m_cells->rows)
        return FALSE;
    m_cells->RemoveRows(nFromRow, nToRow);
    if (m_view)
        m_view->StructureChanged(flags);
    return TRUE;
}

BOOL CGXGridCore::SetRowHeight(ROWCOL nFromRow, ROWCOL nToRow, int nHeight, UINT flags)
{
    // Only heights of 0 or more are accepted. A row therefore cannot be returned here to the
    // default height, which the store marks as -1.
    if (nHeight < 0)
        return FALSE;
    return SetLines(m_cells->rowHeights, nFromRow, nToRow, m_cells->rows, nHeight, m_view.get(), flags, true);
}

BOOL CGXGridCore::SetColWidth(ROWCOL nFromCol, ROWCOL nToCol, int nWidth, UINT flags)
{
    if (nWidth < 0)
        return FALSE;
    return SetLines(m_cells->colWidths, nFromCol, nToCol, m_cells->cols, nWidth, m_view.get(), flags, false);
}

int CGXGridCore::GetRowHeight(ROWCOL nRow) const { return m_cells->RowHeight(nRow); }
int CGXGridCore::GetColWidth(ROWCOL nCol) const { return m_cells->ColWidth(nCol); }

void CGXGridCore::SetDefaultRowHeight(int nHeight, UINT flags)
{
    // Negative defaults become 0.
    m_cells->defaultRowHeight = std::max(nHeight, 0);
    if (m_view)
        m_view->SizesChanged(flags, true);
}

void CGXGridCore::SetDefaultColWidth(int nWidth, UINT flags)
{
    m_cells->defaultColWidth = std::max(nWidth, 0);
    if (m_view)
        m_view->SizesChanged(flags);
}

BOOL CGXGridCore::HideRows(ROWCOL nFromRow, ROWCOL nToRow, BOOL bHide, UINT flags)
{
    return SetLines(m_cells->hiddenRows, nFromRow, nToRow, m_cells->rows, bHide ? 1 : 0, m_view.get(), flags, true);
}

BOOL CGXGridCore::HideCols(ROWCOL nFromCol, ROWCOL nToCol, BOOL bHide, UINT flags)
{
    return SetLines(m_cells->hiddenCols, nFromCol, nToCol, m_cells->cols, bHide ? 1 : 0, m_view.get(), flags, false);
}

// Lines outside the grid are reported as not hidden.
BOOL CGXGridCore::IsRowHidden(ROWCOL nRow) const { return nRow <= m_cells->rows && m_cells->hiddenRows[nRow]; }
BOOL CGXGridCore::IsColHidden(ROWCOL nCol) const { return nCol <= m_cells->cols && m_cells->hiddenCols[nCol]; }

// The second argument is ignored. SetFrozenCols only stores its count and does not notify the
// view.
BOOL CGXGridCore::SetFrozenRows(ROWCOL nFrozenRows, ROWCOL, UINT flags)
{
    m_cells->frozenRows = nFrozenRows;
    if (m_view)
        m_view->SizesChanged(flags, true);
    return TRUE;
}

BOOL CGXGridCore::SetFrozenCols(ROWCOL nFrozenCols, ROWCOL, UINT)
{
    m_cells->frozenCols = nFrozenCols;
    return TRUE;
}

ROWCOL CGXGridCore::GetFrozenRows() const { return m_cells->frozenRows; }
ROWCOL CGXGridCore::GetFrozenCols() const { return m_cells->frozenCols; }

void CGXGridCore::SetScrollBarMode(int nBar, UINT settings)
{
    // SB_BOTH sets both bars.
    if (nBar == SB_HORZ || nBar == SB_BOTH)
        m_cells->scrollHorz = settings;
    if (nBar == SB_VERT || nBar == SB_BOTH)
        m_cells->scrollVert = settings;
    if (m_view)
        m_view->SizesChanged(GX_UPDATENOW, true);
}

CGXStyle& CGXGridCore::StandardStyle() { return m_cells->standard; }

void CGXGridCore::ChangeStandardStyle(const CGXStyle& style, GXModifyType mt, UINT flags)
{
    // Every cell without its own attributes follows the standard style, so the whole grid is
    // reported changed rather than a row span.
    m_cells->standard.ChangeStyle(style, mt);
    if (m_view)
        m_view->CellsChanged(flags);
}

BOOL CGXGridCore::SetStyleRange(const CGXRange& range, const CGXStyle& style, GXModifyType mt, int, UINT flags)
{
    // Only the clipped rows are reported to the view.
    const CGXRange cells = m_cells->Clip(range);
    if (!cells.IsValid())
        return FALSE;
    m_cells->Apply(cells, style, mt);
    if (m_view)
        m_view->CellsChanged(flags, cells.top, cells.bottom);
    return TRUE;
}

BOOL CGXGridCore::SetValueRange(const CGXRange& range, LPCTSTR value, GXModifyType mt, int nType, UINT flags)
{
    return SetValueRange(range, CString(value), mt, nType, flags);
}

BOOL CGXGridCore::SetValueRange(const CGXRange& range, const CString& value, GXModifyType mt, int, UINT flags)
{
    const CGXRange cells = m_cells->Clip(range);
    if (!cells.IsValid())
        return FALSE;
    // The type argument is ignored. gxOverride and gxCopy always set the value, gxApplyNew sets it
    // only where the cell has none, and gxExclude removes it.
    for (ROWCOL r = cells.top; r <= cells.bottom; ++r) {
        for (ROWCOL c = cells.left; c <= cells.right; ++c) {
            CGXStyle& cell = m_cells->Cell(r, c);
            switch (mt) {
            case gxOverride:
            case gxCopy:
                m_cells->SetValue(r, c, value);
                break;
            case gxApplyNew:
                if (!cell.GetIncludeValue())
                    m_cells->SetValue(r, c, value);
                break;
            case gxExclude:
                cell.SetIncludeValue(FALSE);
                break;
            }
        }
    }
    if (m_view)
        m_view->CellsChanged(flags, cells.top, cells.bottom);
    return TRUE;
}

BOOL CGXGridCore::SetValueRange(const CGXRange& range, long value, GXModifyType mt, int nType, UINT flags)
{
    return SetValueRange(range, FormatLong(value), mt, nType, flags);
}

BOOL CGXGridCore::SetValueRange(const CGXRange& range, double value, GXModifyType mt, int nType, UINT flags)
{
    return SetValueRange(range, FormatDouble(value), mt, nType, flags);
}

// Returns a reference into the store, or the shared empty string for a cell outside the grid.
const CString& CGXGridCore::GetValueRowCol(ROWCOL nRow, ROWCOL nCol) const
{
    if (!m_cells->Contains(nRow, nCol))
        return vell::NoText();
    return m_cells->Cell(nRow, nCol).GetValue();
}

// Gives the standard style with the cell's own style laid over it. The title look that Look adds
// is not included.
BOOL CGXGridCore::ComposeStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle* pStyle) const
{
    if (!pStyle || !m_cells->Contains(nRow, nCol))
        return FALSE;
    *pStyle = m_cells->standard;
    pStyle->ChangeStyle(m_cells->Cell(nRow, nCol), gxOverride);
    return TRUE;
}

BOOL CGXGridCore::GetStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle& style) const
{
    if (!m_cells->Contains(nRow, nCol))
        return FALSE;
    // Gives only what the cell itself sets, with nothing from the standard style.
    style = m_cells->Cell(nRow, nCol);
    return TRUE;
}

BOOL CGXGridCore::SetCoveredCellsRowCol(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol, UINT flags)
{
    if (!m_cells->Contains(nRow, nCol))
        return FALSE;
    // Any range anchored at this cell is removed first. A 1x1 request therefore removes the
    // covering, while (2,2) to (3,4) adds a 2-by-3 range.
    std::erase_if(m_cells->covered, [&](const CGXRange& range) { return range.top == nRow && range.left == nCol; });
    const CGXRange range = m_cells->Clip(CGXRange(nRow, nCol, nToRow, nToCol));
    if (range.GetHeight() > 1 || range.GetWidth() > 1)
        m_cells->covered.push_back(range);
    if (m_view)
        m_view->SizesChanged(flags);
    return TRUE;
}

BOOL CGXGridCore::GetCoveredCellsRowCol(ROWCOL nRow, ROWCOL nCol, CGXRange& range) const
{
    const CGXRange* covering = m_cells->CoveringRange(nRow, nCol);
    if (!covering)
        return FALSE;
    range = *covering;
    return TRUE;
}

// Returns the previous lock state. Without a view nothing is stored and FALSE is returned.
BOOL CGXGridCore::LockUpdate(BOOL bLock)
{
    if (!m_view)
        return FALSE;
    const BOOL previous = m_view->locked ? TRUE : FALSE;
    m_view->locked = bLock != FALSE;
    return previous;
}

BOOL CGXGridCore::IsLockUpdate() const { return m_view && m_view->locked ? TRUE : FALSE; }

void CGXGridCore::Redraw(UINT)
{
    if (m_view)
        m_view->Publish();
}

BOOL CGXGridCore::GetCurrentCell(ROWCOL& nRow, ROWCOL& nCol) const
{
    if (!m_cells->hasCurrent)
        return FALSE;
    nRow = m_cells->currentRow;
    nCol = m_cells->currentCol;
    return TRUE;
}

BOOL CGXGridCore::IsCurrentCell(ROWCOL nRow, ROWCOL nCol) const
{
    return m_cells->hasCurrent && m_cells->currentRow == nRow && m_cells->currentCol == nCol;
}

BOOL CGXGridCore::SetCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT flags)
{
    if (!m_cells->Contains(nRow, nCol))
        return FALSE;
    // A covered cell stands for its range's top-left cell. Title cells may become current even
    // when disabled.
    if (const CGXRange* covering = m_cells->CoveringRange(nRow, nCol)) {
        nRow = covering->top;
        nCol = covering->left;
    }
    const bool dataCell = nRow > 0 && nCol > 0;
    if (dataCell && !m_cells->IsEnabled(nRow, nCol))
        return FALSE;
    // A refused edit keeps its cell current.
    if (m_view && m_view->EndEdit(true) && m_view->editor)
        return FALSE;
    m_cells->hasCurrent = true;
    m_cells->currentRow = nRow;
    m_cells->currentCol = nCol;
    // The view scrolls the cell into sight only when GX_SCROLLINVIEW is set.
    if (m_view)
        m_view->ShowCurrent((flags & GX_SCROLLINVIEW) != 0);
    return TRUE;
}

BOOL CGXGridCore::IsActiveCurrentCell() const { return m_view && m_view->editor ? TRUE : FALSE; }

BOOL CGXGridCore::TransferCurrentCell(BOOL bSaveAndValidate, UINT, BOOL)
{
    // TRUE commits the editor's text, FALSE discards it.
    if (m_view)
        m_view->EndEdit(bSaveAndValidate != FALSE);
    return TRUE;
}

const CString& CGXGridCore::GetEditText() const { return m_view ? m_view->editText : vell::NoText(); }

// The view's selection comes first. When that is empty and it is allowed, the current cell is
// used, but only if it is a data cell. The result tells whether the list has any range.
BOOL CGXGridCore::CopyRangeList(CGXRangeList& list, BOOL bCanUseCurrentCell) const
{
    list.RemoveAll();
    if (m_view)
        m_view->CollectSelection(list);
    if (list.IsEmpty() && bCanUseCurrentCell && m_cells->hasCurrent && m_cells->currentRow > 0
        && m_cells->currentCol > 0)
        list.AddTail(CGXRange(m_cells->currentRow, m_cells->currentCol));
    return !list.IsEmpty();
}

namespace {

// Turns ranges into sorted, distinct row or column numbers, cut to the grid. For example, rows
// 3..5 and cells (4,2)-(6,3) give rows 3, 4, 5, 6. With wholeOnly, ranges that are not whole rows
// (or columns) are skipped.
ROWCOL CollectLines(const CGXRangeList& list, CRowColArray& lines, bool rows, bool wholeOnly, ROWCOL rowCount,
                    ROWCOL colCount)
{
    lines.clear();
    for (CGXRange range : list) {
        if (wholeOnly && !(rows ? range.IsRows() : range.IsCols()))
            continue;
        // Whole rows span the data columns (and whole columns the data rows), not the titles.
        if (!range.IsCells())
            range.ExpandRange(1, 1, rowCount, colCount);
        if (!range.IsValid())
            continue;
        const ROWCOL from = rows ? range.top : range.left;
        const ROWCOL to = std::min(rows ? range.bottom : range.right, rows ? rowCount : colCount);
        for (ROWCOL line = from; line <= to; ++line)
            lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return static_cast<ROWCOL>(lines.size());
}

} // namespace

ROWCOL CGXGridCore::GetSelectedRows(CRowColArray& rows, BOOL bRangeRowsOnly, BOOL bCanUseCurrentCell) const
{
    CGXRangeList list;
    // The current cell is a single cell, never a whole row, so it is not used when only whole rows
    // count.
    CopyRangeList(list, bCanUseCurrentCell && !bRangeRowsOnly);
    return CollectLines(list, rows, true, bRangeRowsOnly != FALSE, m_cells->rows, m_cells->cols);
}

ROWCOL CGXGridCore::GetSelectedCols(CRowColArray& cols, BOOL bRangeColsOnly, BOOL bCanUseCurrentCell) const
{
    CGXRangeList list;
    CopyRangeList(list, bCanUseCurrentCell && !bRangeColsOnly);
    return CollectLines(list, cols, false, bRangeColsOnly != FALSE, m_cells->rows, m_cells->cols);
}

// Puts a tab between cells and a newline after every row, the last one included: a 2x2 block gives
// "a\tb\nc\td\n". Display text is used, so list cells copy their choice rather than its index.
CString CGXGridCore::CopyTextFromRange(const CGXRange& range) const
{
    const CGXRange cells = m_cells->Clip(range);
    CString text;
    if (!cells.IsValid())
        return text;
    for (ROWCOL r = cells.top; r <= cells.bottom; ++r) {
        for (ROWCOL c = cells.left; c <= cells.right; ++c) {
            if (c > cells.left)
                text += '\t';
            const CellLook look = m_cells->Look(r, c);
            text += look.DisplayText();
        }
        text += '\n';
    }
    return text;
}

void CGXGridCore::SetEditText(const CString& text)
{
    // Taken only while the view is storing an edit, that is, while storing is above 0. Otherwise
    // the call is ignored.
    if (m_view && m_view->storing > 0)
        m_view->editText = text;
}

void CGXGridCore::SetWarningText(const CString& text) { m_warningText = text; }

void CGXGridCore::SetFloatCellsMode(WORD nMode, BOOL bRedraw)
{
    m_cells->floatCellsMode = nMode;
    // Floating text runs on sideways: no row's height depends on it.
    if (m_view && bRedraw)
        m_view->CellsChanged(GX_UPDATENOW, 1, 0);
}

WORD CGXGridCore::GetFloatCellsMode() const { return m_cells->floatCellsMode; }

BOOL CGXGridCore::CanCopy() const
{
    CGXRangeList list;
    return CopyRangeList(list, TRUE);
}

BOOL CGXGridCore::CanPaste() const
{
    // Pasting needs a current cell and text on the clipboard.
    return m_cells->hasCurrent && IsClipboardFormatAvailable(CF_TEXT) ? TRUE : FALSE;
}

BOOL CGXGridCore::Copy()
{
    // A pending edit is committed first so that the copied text includes it. Only the first
    // selected range is copied.
    TransferCurrentCell();
    CGXRangeList list;
    if (!CopyRangeList(list, TRUE))
        return FALSE;
    return WriteClipboardText(m_view ? m_view->window.GetSafeHwnd() : nullptr, CopyTextFromRange(list.GetAt(0)));
}

BOOL CGXGridCore::Paste()
{
    TransferCurrentCell();
    const auto table = ParseTable(ReadClipboardText(m_view ? m_view->window.GetSafeHwnd() : nullptr));
    if (table.empty())
        return FALSE;
    ROWCOL top = 0;
    ROWCOL left = 0;
    CGXRangeList list;
    if (!CopyRangeList(list, TRUE))
        return FALSE;
    CGXRange first = list.GetAt(0);
    first.ExpandRange(1, 1, m_cells->rows, m_cells->cols);
    if (!first.IsValid())
        return FALSE;
    // A selection that is just one cell starts the paste at the current cell. Otherwise it starts
    // at the first range's top-left corner.
    if (m_cells->hasCurrent && m_cells->currentRow > 0 && m_cells->currentCol > 0 && list.GetCount() == 1
        && first.GetHeight() == 1 && first.GetWidth() == 1) {
        top = m_cells->currentRow;
        left = m_cells->currentCol;
    } else {
        top = first.top;
        left = first.left;
    }
    size_t width = 0;
    for (const auto& line : table)
        width = std::max(width, line.size());
    // The target is as tall as the clipboard table and as wide as its widest line, cut to the
    // grid. For example, starting at (3,2), 2 lines whose widest holds 3 fields give (3,2)-(4,4).
    const CGXRange target = m_cells->Clip(CGXRange(top, left, top + static_cast<ROWCOL>(table.size()) - 1,
                                                   left + static_cast<ROWCOL>(width) - 1));
    if (!target.IsValid() || !PasteTextFromClipboard(target))
        return FALSE;
    OnCellsPasted(target);
    return TRUE;
}

BOOL CGXGridCore::Cut()
{
    CGXRangeList list;
    if (!CopyRangeList(list, TRUE) || !Copy())
        return FALSE;
    // The clipboard is written before anything is cleared. Cut returns FALSE when no cell could be
    // cleared, even though the text was copied.
    return CutRange(list.GetAt(0));
}

BOOL CGXGridCore::CutRange(const CGXRange& range)
{
    // Whole rows or columns become their data cells. Only editable cells that are not static are
    // emptied, and the view is told only when one was.
    CGXRange cells = range;
    cells.ExpandRange(1, 1, m_cells->rows, m_cells->cols);
    if (!cells.IsValid())
        return FALSE;
    bool cut = false;
    for (ROWCOL r = cells.top; r <= cells.bottom; ++r)
        for (ROWCOL c = cells.left; c <= cells.right; ++c)
            if (m_cells->IsEditable(r, c) && m_cells->ControlOf(r, c) != GX_IDS_CTRL_STATIC) {
                m_cells->SetValue(r, c, CString());
                cut = true;
            }
    if (cut && m_view)
        m_view->CellsChanged(GX_UPDATENOW, cells.top, cells.bottom);
    return cut ? TRUE : FALSE;
}

// Undo and Redo do nothing and always report failure, and OnCellsPasted does nothing by default.
BOOL CGXGridCore::Undo() { return FALSE; }
BOOL CGXGridCore::Redo() { return FALSE; }
void CGXGridCore::OnCellsPasted(const CGXRange&) {}

BOOL CGXGridCore::PasteTextFromClipboard(const CGXRange& range)
{
    const CGXRange cells = m_cells->Clip(range);
    if (!cells.IsValid())
        return FALSE;
    const auto table = ParseTable(ReadClipboardText(m_view ? m_view->window.GetSafeHwnd() : nullptr));
    bool pasted = false;
    // Clipboard lines and fields beyond the target are ignored. A short line leaves the rest of
    // its row untouched. Skipped cells still use up their clipboard field, so the fields stay
    // aligned with the columns.
    for (ROWCOL r = cells.top; r <= cells.bottom; ++r) {
        const size_t line = r - cells.top;
        if (line >= table.size())
            break;
        for (ROWCOL c = cells.left; c <= cells.right; ++c) {
            const size_t field = c - cells.left;
            if (field >= table[line].size())
                break;
            if (!m_cells->IsEditable(r, c) || !IsPasteTarget(m_cells->ControlOf(r, c)))
                continue;
            m_cells->SetValue(r, c, PastedValue(m_cells->Look(r, c), table[line][field]));
            pasted = true;
        }
    }
    if (pasted && m_view)
        m_view->CellsChanged(GX_UPDATENOW, cells.top, cells.bottom);
    return pasted ? TRUE : FALSE;
}

// By default these editing hooks accept every cell and keystroke, and no cell has a tooltip or a
// frame.
BOOL CGXGridCore::OnStartEditing(ROWCOL, ROWCOL) { return TRUE; }
BOOL CGXGridCore::OnValidateCell(ROWCOL, ROWCOL) { return TRUE; }
BOOL CGXGridCore::OnEndEditing(ROWCOL, ROWCOL) { return TRUE; }
void CGXGridCore::OnClickedButtonRowCol(ROWCOL, ROWCOL) {}
// Hidden columns cannot be dragged to a new width.
BOOL CGXGridCore::OnTrackColWidth(ROWCOL nCol) { return !IsColHidden(nCol); }

BOOL CGXGridCore::OnEditChar(ROWCOL, ROWCOL, UINT) { return TRUE; }

BOOL CGXGridCore::OnGetToolTipText(ROWCOL, ROWCOL, CString&) { return FALSE; }

int CGXGridCore::OnGetCellFrame(ROWCOL, ROWCOL) { return GX_CELLFRAME_NONE; }

// Only key-down messages are examined here, and everything else goes to the grid's default
// handling. The control key state comes from the view when there is one, otherwise from
// GetKeyState, which is negative while the key is down. Shortcuts report TRUE whatever their
// action returns.
BOOL CGXGridCore::ProcessKeys(CWnd*, UINT nMessage, UINT nChar, UINT, UINT)
{
    if (nMessage != WM_KEYDOWN)
        return m_view && m_view->RunDefault(nMessage) ? TRUE : FALSE;
    const bool control = m_view ? m_view->ControlPressed() : GetKeyState(VK_CONTROL) < 0;
    if (control && nChar == 'C')
        return Copy(), TRUE;
    if (control && nChar == 'V')
        return Paste(), TRUE;
    if (control && nChar == 'X')
        return Cut(), TRUE;
    if (control && nChar == 'Z')
        return Undo(), TRUE;
    if (control && nChar == 'Y')
        return Redo(), TRUE;
    // Delete clears cells through the view. Space toggles the current data cell only when its look
    // is a check box. Any other key falls through to the default handling.
    if (nChar == VK_DELETE && m_view) {
        m_view->ClearCells();
        return TRUE;
    }
    if (nChar == VK_SPACE && m_view && m_cells->hasCurrent) {
        const ROWCOL row = m_cells->currentRow;
        const ROWCOL col = m_cells->currentCol;
        if (row > 0 && col > 0 && m_cells->Look(row, col).IsCheckBox()) {
            m_view->ToggleCheck(row, col);
            return TRUE;
        }
    }
    return m_view && m_view->RunDefault(nMessage) ? TRUE : FALSE;
}

QWidget* CGXGridCore::GetGridWidget() const { return m_view ? m_view->Widget() : nullptr; }

BOOL CGXGridCore::RunGridDefault(UINT message) { return m_view && m_view->RunDefault(message) ? TRUE : FALSE; }

// ---------------------------------------------------------------------------------------------
// CGXGridWnd

CGXGridWnd::CGXGridWnd() : ControlWnd("GXWND") {}
// The window goes first, while the core that its table draws from is still whole.
CGXGridWnd::~CGXGridWnd()
{
    if (m_hWnd)
        DestroyWindow();
}

void CGXGridWnd::Initialize() { Redraw(); }

// The widget is built with this window as its grid core.
QWidget* CGXGridWnd::MakeControl(QWidget* parent) { return CreateGridWidget(parent, *this); }

// Key-downs go through the same shortcut handling as ProcessKeys.
void CGXGridWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { ProcessKeys(this, WM_KEYDOWN, nChar, nRepCnt, nFlags); }

LRESULT CGXGridWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Routed input that the grid's default handling takes returns 0. Everything else goes on to
    // the control window.
    if (vell::IsRoutedInput(message) && RunGridDefault(message))
        return 0;
    return vell::ControlWnd::DefWindowProc(message, wParam, lParam);
}

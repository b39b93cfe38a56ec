// The grid kit's inside: the cell store (plain data) and the item view that shows it.
#pragma once

#include "platform/qt/ControlInput_p.h"
#include "platform/qt/GXGrid.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

class QPainter;

namespace vell {

constexpr ROWCOL kMaxRowCol = 0xFFFFFFFE;

// The attributes of a style other than its value; shared between styles, copied on write.
struct StyleAttributes {
    static constexpr unsigned kControl = 1u << 0, kChoices = 1u << 1, kReadOnly = 1u << 2, kEnabled = 1u << 3,
                              kInterior = 1u << 4, kTextColor = 1u << 5, kFont = 1u << 6, kHAlign = 1u << 7,
                              kVAlign = 1u << 8, kWrap = 1u << 9, kAllowEnter = 1u << 10, kBorderLeft = 1u << 11,
                              kFloat = 1u << 15;
    unsigned include = 0;
    WORD control = GX_IDS_CTRL_EDIT;
    CString choices;
    BOOL readOnly = FALSE;
    BOOL enabled = TRUE;
    COLORREF interior = GXSYSCOLOR(5);
    COLORREF textColor = GXSYSCOLOR(8);
    CGXFont font;
    DWORD hAlign = DT_LEFT;
    DWORD vAlign = DT_TOP;
    BOOL wrap = FALSE;
    BOOL allowEnter = FALSE;
    BOOL floatCell = FALSE;
    CGXPen borders[4];
    std::map<WORD, CString> user;
};

bool operator==(const StyleAttributes& a, const StyleAttributes& b);
// Whether an attribute (include bit) of the source goes into the target under the modify type;
// gxExclude removes it from the target instead.
bool TakesAttribute(unsigned& targetInclude, unsigned sourceInclude, unsigned bit, GXModifyType mt);
// `target` with `source` combined into it as the modify type says; null when nothing is left.
std::shared_ptr<const StyleAttributes> CombineAttributes(const std::shared_ptr<const StyleAttributes>& target,
                                                         const StyleAttributes& source, GXModifyType mt);
std::vector<CString> SplitChoices(const CString& list);

// What a cell is drawn and edited with: the cell's attributes over the standard style (and, for the
// title row and column, over the title look).
struct CellLook {
    const CString* value = nullptr;
    WORD control = GX_IDS_CTRL_EDIT;
    const CString* choices = nullptr;
    BOOL readOnly = FALSE;
    BOOL enabled = TRUE;
    COLORREF interior = 0;
    COLORREF textColor = 0;
    CGXFont font;
    DWORD hAlign = DT_LEFT;
    DWORD vAlign = DT_TOP;
    BOOL wrap = FALSE;
    BOOL allowEnter = FALSE;
    BOOL floatCell = FALSE;
    CGXPen borders[4];
    const CString* toolTip = nullptr;
    bool title = false;

    // The text the cell shows: a "0-base" list shows the choice its value indexes.
    CString DisplayText() const;
    bool IsCheckBox() const { return control == GX_IDS_CTRL_CHECKBOX || control == GX_IDS_CTRL_CHECKBOX3D; }
    bool IsDropDown() const
    {
        return control == GX_IDS_CTRL_CBS_DROPDOWNLIST || control == GX_IDS_CTRL_ZEROBASED_EX;
    }
    bool HasButton() const { return control == GX_IDS_CTRL_HOTSPOT; }
    // Whether an editor opens on the cell (check boxes and buttons are used in place).
    bool OpensEditor() const;
    bool IsEditable() const { return !readOnly && enabled && !title; }
};

// The cells, sizes and covered ranges: the core's data, without a window.
struct GridCellStore {
    ROWCOL rows = 0;
    ROWCOL cols = 0;
    // Cells (0..rows) x (0..cols), row by row.
    std::vector<CGXStyle> cells{1};
    CGXStyle standard;
    int defaultRowHeight = 19;
    int defaultColWidth = 64;
    // -1: the default size.
    std::vector<int> rowHeights{-1};
    std::vector<int> colWidths{-1};
    std::vector<char> hiddenRows{0};
    std::vector<char> hiddenCols{0};
    std::vector<CGXRange> covered;
    ROWCOL frozenRows = 0;
    ROWCOL frozenCols = 0;
    WORD floatCellsMode = 0;
    UINT scrollHorz = gxnAutomatic;
    UINT scrollVert = gxnAutomatic;
    // The current cell; (0, 0) counts as one, as the kit keeps it.
    bool hasCurrent = false;
    ROWCOL currentRow = 0;
    ROWCOL currentCol = 0;

    bool Contains(ROWCOL row, ROWCOL col) const { return row <= rows && col <= cols; }
    CGXStyle& Cell(ROWCOL row, ROWCOL col) { return cells[static_cast<size_t>(row) * (cols + 1) + col]; }
    const CGXStyle& Cell(ROWCOL row, ROWCOL col) const { return cells[static_cast<size_t>(row) * (cols + 1) + col]; }
    void Resize(ROWCOL newRows, ROWCOL newCols);
    void InsertRows(ROWCOL before, ROWCOL count);
    void RemoveRows(ROWCOL from, ROWCOL to);
    // The range clipped to the table as cells; invalid when nothing of it lies inside.
    CGXRange Clip(const CGXRange& range) const;
    // Sets a style on every cell of a clipped range; cells that shared attributes before share the
    // combined ones afterwards.
    void Apply(const CGXRange& cells, const CGXStyle& style, GXModifyType mt);
    void SetValue(ROWCOL row, ROWCOL col, const CString& value);
    CellLook Look(ROWCOL row, ROWCOL col) const;
    // The cell's own attributes, which cells of one look share; null for a cell of the standard look.
    const StyleAttributes* OwnAttributes(ROWCOL row, ROWCOL col) const { return Cell(row, col).m_attributes.get(); }
    // The standard style's attributes (every one included).
    const StyleAttributes& StandardAttributes() const;
    // The switches of a cell, without the rest of its look.
    bool IsEnabled(ROWCOL row, ROWCOL col) const;
    bool IsEditable(ROWCOL row, ROWCOL col) const;
    WORD ControlOf(ROWCOL row, ROWCOL col) const;
    int RowHeight(ROWCOL row) const;
    int ColWidth(ROWCOL col) const;
    const CGXRange* CoveringRange(ROWCOL row, ROWCOL col) const;
    // The column of the floating cell whose text runs on into the empty cell (row, col); 0 when none
    // does (floating off, the cell holds text, or no floating cell before the empty run).
    ROWCOL FloatSource(ROWCOL row, ROWCOL col) const;
};

class GridModel;
class GridTableView;
class GridDelegate;
class GridHeader;

// The view of a core: the model, the table view, its delegate and headers, the edit and move state.
struct GridViewState {
    GridViewState(CGXGridCore& core, CWnd& window);

    CGXGridCore& core;
    CWnd& window;
    InputRouter router;
    // Forgets this state when the table's widget goes with its window.
    QMetaObject::Connection gone;
    GridModel* model = nullptr;
    GridTableView* view = nullptr;
    GridDelegate* delegate = nullptr;
    GridHeader* columnHeader = nullptr;
    GridHeader* rowHeader = nullptr;

    // The program moves the view's current index: the move is no user move.
    int programMove = 0;

    // The open editor and its cell.
    QPointer<QWidget> editor;
    ROWCOL editRow = 0;
    ROWCOL editCol = 0;
    CString editText;
    // Inside the store of an edit (OnValidateCell, OnEndEditing): structure changes wait.
    int storing = 0;
    // The validation hook refused the edit: the editor stays open, showing refusedText.
    bool refused = false;
    CString refusedText;
    // A warning box is up: the editor's loss of focus to it ends nothing.
    int warningShown = 0;

    // Updates.
    bool locked = false;
    bool publishing = false;
    bool publishQueued = false;
    // A click acted on a check box or a button: the release opens no editor.
    bool pressActed = false;
    bool structureDirty = false;
    bool sizesDirty = false;
    bool cellsDirty = false;
    // The row heights the table shows (ShownRowHeights), as last published.
    std::vector<int> shownHeights;
    // The height each row's texts need in their fonts, as last measured; -1 for a row whose cells
    // changed since (or that has not shown yet). A write marks only its rows, and the marked rows are
    // measured once, when the heights are next read, so a grid filled cell by cell does not measure
    // every cell again for each one.
    std::vector<int> neededHeights;
    // The marked rows, each once, in the order they were marked.
    std::vector<ROWCOL> markedRows;
    // A change of every row (its structure, a column, the standard look): a full publish measures.
    bool allRowsMarked = true;
    // The standard look the heights were measured in: the program may change it in place, and the
    // desktop's font may change, without a word to the grid.
    StyleAttributes measuredStandard;
    QFont measuredFont;
    // A publish asked for the marked rows' heights: the next read measures them.
    bool heightsPending = false;
    bool settleQueued = false;
    // What the state posts to the event loop goes with the state, which a core may end before its
    // table's widget.
    QObject lifetime;

    GridCellStore& Cells();
    QWidget* Widget() const;
    // The table's own handling of the routed message; false when no such message is being routed.
    bool RunDefault(UINT message);
    // Ctrl is held, as the key being handled says (or the desktop, outside a key).
    bool ControlPressed() const;
    void CollectSelection(CGXRangeList& list) const;
    // A change of the given kind; shown now unless locked (or an edit is being stored).
    // `measuresKept`: only rows' heights or visibility changed, not what their cells need.
    void StructureChanged(UINT flags);
    void SizesChanged(UINT flags, bool measuresKept = false);
    // The cells of rows first..last changed (every row when the range is left out).
    void CellsChanged(UINT flags, ROWCOL firstRow = 0, ROWCOL lastRow = kMaxRowCol);
    void Publish();
    void PublishStructure();
    void PublishSizes();
    // Every row's shown height, measuring the rows marked or not yet measured.
    void PublishRowHeights();
    // The column header's height: the title row's and the frozen rows' shown heights together.
    void PublishTitleBand();
    // The marked rows measured and their new heights shown; every path that reads a row's height or
    // a position in the table (painting, hit tests, layout, scrolling) settles first.
    void SettleRowHeights();
    void MarkRows(ROWCOL first, ROWCOL last);
    void MarkAllRows();
    // Marks every row when the standard look or the application's font changed since the heights
    // were measured.
    void CheckMeasuredLook();
    void ShowCurrent(bool scroll);
    QModelIndex IndexOf(ROWCOL row, ROWCOL col) const;
    // The grid cell of a model index.
    static ROWCOL RowOf(const QModelIndex& index) { return static_cast<ROWCOL>(index.row() + 1); }
    static ROWCOL ColOf(const QModelIndex& index) { return static_cast<ROWCOL>(index.column() + 1); }

    // Edit lifecycle.
    // False when there was no editor; the editor stays open when the validation refused its text.
    bool EndEdit(bool save);
    // OnValidateCell, the store and OnEndEditing for a text the user ends an edit with.
    void StoreEdit(ROWCOL row, ROWCOL col, const CString& text);
    // A check box flipped by the user (click or space).
    void ToggleCheck(ROWCOL row, ROWCOL col);
    // The validation hook's warning text in a message box, when it set one.
    void ShowWarning();
    void ClearCells();
};

// The way back from the table's widgets (the table, its headers, model, delegate, corner and editors)
// to their state. A window's widgets may outlive the core that owned the state, until the event
// handler that ended the window has returned; every link goes null at once when the state goes, so
// nothing of the table reaches it after that.
class GridStateLink {
public:
    explicit GridStateLink(GridViewState& state) : m_state(&state), m_lifetime(&state.lifetime) {}

    GridViewState* get() const { return m_lifetime ? m_state : nullptr; }

private:
    GridViewState* m_state;
    QPointer<QObject> m_lifetime;
};

// The text an open editor shows (a drop-down list: the entry of the index the text holds).
void SetEditorText(QWidget* editor, const CString& text);
// Paints one cell from its look; the view, the headers and printing share it.
// `frame` is the grid's frame of the cell (GX_CELLFRAME_...), drawn in place of the current cell's mark.
void PaintCell(QPainter& painter, const QRect& rect, const CellLook& look, bool selected, bool current,
               int frame = GX_CELLFRAME_NONE);
// The part of a floating cell's text that runs on into the empty cell (row, col), if any.
void PaintFloatedText(QPainter& painter, const QRect& rect, const GridCellStore& cells, ROWCOL row, ROWCOL col);
// The heights rows 0..rows show: each row's height, or more where a text of the row needs more in
// its cell's font (a line's height, or one per line of a text that holds line feeds, and the cell's
// margin and grid line). A hidden row stays 0 high; a row whose cells are empty keeps its height.
std::vector<int> ShownRowHeights(const GridCellStore& cells);
// How many rows the kit has measured for their texts' heights, all grids together: how a test sees
// that a batch of writes measures each row it touched once.
std::size_t MeasuredRowCount();
// Printing: the first row of each page for pages `pageHeight` pixels high (the title row repeats
// on every page), and one page painted from (0, 0): the title row, then rows first..last. `heights`
// are the grid's ShownRowHeights, measured once for all the pages.
std::vector<ROWCOL> PageStarts(const GridCellStore& cells, int pageHeight);
std::vector<ROWCOL> PageStarts(const std::vector<int>& heights, ROWCOL rows, int pageHeight);
void PaintPage(QPainter& painter, const GridCellStore& cells, ROWCOL first, ROWCOL last);
void PaintPage(QPainter& painter, const GridCellStore& cells, const std::vector<int>& heights, ROWCOL first,
               ROWCOL last);

class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(GridViewState& state) : m_state(state) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Takes the store's counts (with a reset when they changed).
    void Publish();

private:
    GridStateLink m_state;
    int m_rows = 0;
    int m_cols = 0;
};

class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(GridViewState& state, QObject* parent) : QStyledItemDelegate(parent), m_state(state) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

private:
    GridStateLink m_state;
};

// The title row or column, painted from the cells of row 0 or column 0.
class GridHeader : public QHeaderView {
public:
    GridHeader(GridViewState& state, Qt::Orientation orientation, QWidget* parent);

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    GridStateLink m_state;
};

class GridTableView : public QTableView {
public:
    GridTableView(GridViewState& state, QWidget* parent);

    void CommitAndClose(QWidget* editor, bool save);
    void StartEdit(const QModelIndex& index) { edit(index, EditKeyPressed, nullptr); }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    // Positions in the table come from the rows' settled heights.
    QModelIndex indexAt(const QPoint& point) const override;
    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // An edit whose text the validation refused stays open.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void focusInEvent(QFocusEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    // The view's own handling of a press: the kit's check boxes and buttons, then the table's.
    void DefaultPress(QMouseEvent* event);
    // Ends the wait of a click on the current cell for its editor.
    void SupersedeClickEdit();

    // The row heights settled, while the state lives.
    void SettleRowHeights() const;

    GridStateLink m_state;
    int m_autoCurrent = 0;
};

} // namespace vell

/*
 * Exercises a grid control whose window is a QTableView: ranges and styles on their own, the grid
 * core without a window, and a shown grid driven by simulated mouse and key input, with printing,
 * cell painting, row heights and screenshots at the end. RecordingGrid overrides the kit's virtual
 * hooks so that each call appends a line such as "start 2,3" to its log, and its flags let a test
 * refuse or rewrite a start, a value, a paste or a key. Tests then compare that log with the order
 * they expect. GridWindowTest builds a shown host with a 5 x 4 grid before each test. Its helpers
 * map the grid's 1-based rows and columns onto the table's 0-based model indexes, and they run the
 * event loop after each input so that queued work has landed before anything is checked.
 */
#include "platform/qt/GXGrid.h"
#include "platform/qt/GXGrid_p.h"

#include "platform/base/GlobalMemory.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/qt/Clipboard.h"
#include "platform/qt/PdfPrinting.h"
#include "platform/qt/QtText.h"
#include "platform/qt/SysColors.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/testing/Wait.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Builds a log entry as the hook name, then row and column; At("start", 2, 3) gives "start 2,3",
// which is the form every expected Log in these tests uses.
std::string At(const char* what, ROWCOL row, ROWCOL col)
{
    return std::string(what) + " " + std::to_string(row) + "," + std::to_string(col);
}

// A grid that writes down every hook the kit calls, and lets a test answer some of them.
class RecordingGrid : public CGXGridWnd {
public:
    // Returning FALSE while refuseStart is set makes StartEditing fail and leaves no editor open;
    // the start is logged either way.
    BOOL OnStartEditing(ROWCOL nRow, ROWCOL nCol) override
    {
        log.push_back(At("start", nRow, nCol));
        return refuseStart ? FALSE : TRUE;
    }
    // Logs the editor's text as this hook sees it, so "validate 2,3 42" proves the typed text
    // reached validation. The warning is set only on a refusal with a non-empty warning. A
    // non-empty replacement goes into the editor whether or not the value is refused: on
    // acceptance it is what the cell stores, on refusal it is what the editor shows afterwards.
    BOOL OnValidateCell(ROWCOL nRow, ROWCOL nCol) override
    {
        log.push_back(At("validate", nRow, nCol) + " " + GetEditText().GetString());
        if (refuseValue && !warning.IsEmpty())
            SetWarningText(warning);
        if (!replacement.IsEmpty())
            SetEditText(replacement);
        return refuseValue ? FALSE : TRUE;
    }
    // Logs the value already stored in the cell, so "end 2,3 42" shows the store came before this
    // hook. With growOnEnd the hook adds a row and writes "added" into its first column: 5 rows
    // become 6 and cell (6, 1) reads "added".
    BOOL OnEndEditing(ROWCOL nRow, ROWCOL nCol) override
    {
        log.push_back(At("end", nRow, nCol) + " " + GetValueRowCol(nRow, nCol).GetString());
        if (growOnEnd) {
            SetRowCount(GetRowCount() + 1);
            SetValueRange(CGXRange(GetRowCount(), 1), "added");
        }
        return TRUE;
    }
    // Reached only by presses on a cell's own button, such as a hotspot or a push button.
    void OnClickedButtonRowCol(ROWCOL nRow, ROWCOL nCol) override { log.push_back(At("button", nRow, nCol)); }
    // Logs every move, including those the kit makes on its own, then passes the same flags on;
    // the base result is returned, so a refused move is still logged.
    BOOL SetCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT flags = GX_SCROLLINVIEW | GX_UPDATENOW) override
    {
        log.push_back(At("move", nRow, nCol));
        return CGXGridWnd::SetCurrentCell(nRow, nCol, flags);
    }
    // As a grid that stores an edit by leaving the cell does.
    BOOL TransferCurrentCell(BOOL bSaveAndValidate = TRUE, UINT flags = GX_UPDATENOW, BOOL bCreateHint = TRUE) override
    {
        // Without storeByLeaving the base transfer runs unchanged.
        if (!storeByLeaving)
            return CGXGridWnd::TransferCurrentCell(bSaveAndValidate, flags, bCreateHint);
        // Stores the edit by parking the current cell on the title cell (0, 0); the move goes
        // through the logging override, so "move 0,0" comes before the validate and end entries
        // the kit runs for the cell being left.
        SetCurrentCell(0, 0);
        return TRUE;
    }
    // Keys arrive here before the kit acts on them; returning TRUE marks a key as handled, so the
    // base never sees it.
    BOOL ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags) override
    {
        ROWCOL row = 0;
        ROWCOL col = 0;
        // Swallows only a Delete key-down while the current cell's column equals
        // swallowDeleteInCol; with the default 0, no data column matches, because data columns
        // start at 1.
        if (nMessage == WM_KEYDOWN && nChar == VK_DELETE && GetCurrentCell(row, col) && col == swallowDeleteInCol)
            return TRUE;
        return CGXGridWnd::ProcessKeys(pSender, nMessage, nChar, nRepCnt, flags);
    }
    // Records every range the kit asks to paste into, refused ones included; with refusePaste set
    // the paste fails and nothing is written.
    BOOL PasteTextFromClipboard(const CGXRange& range) override
    {
        pasteRanges.push_back(range);
        return refusePaste ? FALSE : CGXGridWnd::PasteTextFromClipboard(range);
    }
    // Records only ranges the kit reports as pasted, so a refused paste grows pasteRanges but not
    // this list.
    void OnCellsPasted(const CGXRange& range) override { pastedRanges.push_back(range); }
    // Column 2 never allows width dragging; the table shows this as a Fixed resize mode on its
    // section 1.
    BOOL OnTrackColWidth(ROWCOL nCol) override { return nCol != 2 && CGXGridWnd::OnTrackColWidth(nCol); }
    // Stores the point without calling the base, so the test can check the coordinates the right
    // press arrived with.
    void OnRButtonDown(UINT, CPoint point) override { rightClicks.push_back(point); }

    // Entries made by At, in the order the hooks ran; tests clear it before the step they check.
    Log log;
    bool refuseStart = false;
    bool refuseValue = false;
    // Shown by the kit only when the value is refused and this is not empty.
    CString warning;
    // When not empty, written into the editor by the validate hook.
    CString replacement;
    bool refusePaste = false;
    // Makes TransferCurrentCell store by moving to (0, 0) instead of calling the base.
    bool storeByLeaving = false;
    bool growOnEnd = false;
    // Column in which Delete is swallowed; 0 matches no data column.
    ROWCOL swallowDeleteInCol = 0;
    // Every range passed to PasteTextFromClipboard, whether refused or not.
    std::vector<CGXRange> pasteRanges;
    // Ranges the kit reported through OnCellsPasted.
    std::vector<CGXRange> pastedRanges;
    // Points received by OnRButtonDown.
    std::vector<CPoint> rightClicks;
};

// A bare top-level window that parents the grid; the kit's CWnd supplies its creation and its Qt
// widget.
class Host : public CWnd {};

// A shown window holding a 5 x 4 grid of edit cells with titles in row 0.
class GridWindowTest : public ::testing::Test {
protected:
    // Runs before each test: a 420 x 260 host, a 400 x 240 child grid with id 7, 5 data rows by 4
    // data columns, each 80 pixels wide.
    void SetUp() override
    {
        // Cleared first so the copy and paste tests see only what they put on the clipboard.
        QGuiApplication::clipboard()->clear();
        ASSERT_TRUE(host.CreateEx(0, "Host", "Grid", WS_OVERLAPPEDWINDOW, 0, 0, 420, 260, nullptr, 0));
        ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, CRect(0, 0, 400, 240), &host, 7));
        // Initialize comes before any sizing or value calls on the grid.
        grid.Initialize();
        grid.SetRowCount(5);
        grid.SetColCount(4);
        grid.SetColWidth(1, 4, 80);
        // Rows 0 to 5 include the title row, so every row, titles too, starts 20 pixels high;
        // later tests compare heights against that 20.
        grid.SetRowHeight(0, 5, 20);
        for (ROWCOL c = 1; c <= 4; ++c)
            grid.SetValueRange(CGXRange(0, c), CString("Col ") + CString(std::to_string(c)));
        host.ShowWindow(SW_SHOW);
        // An active window with a focused grid lets key clicks reach the table through
        // QApplication::focusWidget.
        host.GetWidget()->activateWindow();
        grid.SetFocus();
        // Lets the shown window lay out before the test starts.
        QApplication::processEvents();
    }
    // The window may already be gone, because one test destroys the host itself.
    void TearDown() override
    {
        // Checked so a host destroyed during the test is not destroyed twice.
        if (host.m_hWnd)
            host.DestroyWindow();
    }

    // The widget the grid shows; every table check in these tests goes through it as a QTableView.
    QTableView* Table() const { return static_cast<QTableView*>(grid.GetGridWidget()); }
    QWidget* Viewport() const { return Table()->viewport(); }
    // The centre of a data cell in the table's viewport.
    QPoint CentreOf(ROWCOL row, ROWCOL col) const
    {
        // Grid rows and columns count data from 1 with 0 for titles, while model indexes count
        // data from 0, so (2, 3) maps to model index (1, 2).
        return Table()->visualRect(Table()->model()->index(static_cast<int>(row - 1), static_cast<int>(col - 1))).center();
    }
    void Click(ROWCOL row, ROWCOL col, Qt::MouseButton button = Qt::LeftButton)
    {
        // The event loop runs after the click so the hooks fire before the test reads the log.
        QTest::mouseClick(Viewport(), button, Qt::NoModifier, CentreOf(row, col));
        QApplication::processEvents();
    }
    // Each character to the focus: the first opens the editor, the rest go into it.
    void Type(const char* text)
    {
        // Each character goes to whatever has focus: the table takes the first key, which opens
        // the editor and gives it the focus, so later keys go into the editor.
        for (const char* c = text; *c; ++c) {
            // Falls back to the table when nothing has focus.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Table(), *c);
            QApplication::processEvents();
        }
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Uses the same focus rule as Type, for named keys and modifiers.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Table();
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        QApplication::processEvents();
    }
    // Reads the stored value, not an open editor's text.
    CString Value(ROWCOL row, ROWCOL col) const { return grid.GetValueRowCol(row, col); }

    // Members are destroyed in reverse order, so the grid goes before its host.
    Host host;
    RecordingGrid grid;
};

// ---------------------------------------------------------------------------------------------
// Ranges and styles, without a window

TEST(GXRangeTest, RowsColumnsAndTableExpandToTheGrid)
{
    struct Row {
        const char* name;
        CGXRange range;
        CGXRange expanded;
    };
    // Each range is expanded against a grid of rows 1 to 5 and columns 1 to 4: reversed corners
    // are ordered, cells are clipped, so (4,1)-(20,20) becomes (4,1)-(5,4), and row, column and
    // table ranges become explicit cells.
    const std::vector<Row> rows = {
        {"cells inside", CGXRange(2, 2, 3, 3), CGXRange(2, 2, 3, 3)},
        {"cells reversed", CGXRange(3, 3, 2, 2), CGXRange(2, 2, 3, 3)},
        {"cells clipped", CGXRange(4, 1, 20, 20), CGXRange(4, 1, 5, 4)},
        {"whole rows", CGXRange().SetRows(2, 3), CGXRange(2, 1, 3, 4)},
        {"whole columns", CGXRange().SetCols(4), CGXRange(1, 4, 5, 4)},
        {"table", CGXRange().SetTable(), CGXRange(1, 1, 5, 4)},
    };
    for (const Row& row : rows) {
        CGXRange range = row.range;
        range.ExpandRange(1, 1, 5, 4);
        EXPECT_EQ(range, row.expanded) << row.name;
        // Whatever the input kind, the expanded result is a plain cell range.
        EXPECT_TRUE(range.IsCells()) << row.name;
    }
    // A range lying wholly outside the grid expands to an invalid range.
    CGXRange outside(9, 9);
    EXPECT_FALSE(outside.ExpandRange(1, 1, 5, 4).IsValid());

    EXPECT_TRUE(CGXRange().SetRows(2).IsRows());
    // A row range holds any column of its rows, even one far past the grid's column count.
    EXPECT_TRUE(CGXRange().SetRows(2).IsCellInRange(2, 1000));
    EXPECT_TRUE(CGXRange().SetCols(2).IsCols());
    EXPECT_TRUE(CGXRange().SetTable().IsTable());
    // A range built with no arguments is invalid.
    EXPECT_FALSE(CGXRange().IsValid());

    CGXRange common;
    // Rows 1-4 meet rows 3-6 in rows 3-4, and columns 1-4 meet column 2 in column 2, giving
    // (3,2)-(4,2).
    EXPECT_TRUE(common.IntersectRange(CGXRange(1, 1, 4, 4), CGXRange(3, 2, 6, 2)));
    EXPECT_EQ(common, CGXRange(3, 2, 4, 2));
    // Ranges that do not meet return false and leave the result invalid.
    EXPECT_FALSE(common.IntersectRange(CGXRange(1, 1, 2, 2), CGXRange(3, 3)));
    EXPECT_FALSE(common.IsValid());
}

TEST(GXStyleTest, ModifyTypesCombineAttributeByAttribute)
{
    // The base style: a value, an interior, a bold font and user attribute 61448.
    CGXStyle cell;
    cell.SetValue("old").SetInterior(RGB(1, 2, 3)).SetFont(CGXFont().SetBold(TRUE)).SetUserAttribute(61448, "17");
    CGXStyle change;
    // The change: a new value and interior, read-only added, and a font that sets only italic.
    change.SetValue("new").SetInterior(RGB(9, 9, 9)).SetReadOnly(TRUE).SetFont(CGXFont().SetItalic(TRUE));

    CGXStyle overridden = cell;
    // gxOverride takes every attribute the change has; fonts merge attribute by attribute, so bold
    // stays and italic is added, and the user attribute the change lacks stays.
    overridden.ChangeStyle(change, gxOverride);
    EXPECT_EQ(overridden.GetValue(), "new");
    EXPECT_EQ(overridden.GetInterior(), RGB(9, 9, 9));
    EXPECT_TRUE(overridden.GetReadOnly());
    EXPECT_TRUE(overridden.GetFont().GetBold());
    EXPECT_TRUE(overridden.GetFont().GetItalic());
    EXPECT_EQ(overridden.GetUserAttribute(61448), "17");

    CGXStyle applied = cell;
    // gxApplyNew takes only attributes the cell lacks, so value and interior stay old and
    // read-only is added.
    applied.ChangeStyle(change, gxApplyNew);
    EXPECT_EQ(applied.GetValue(), "old");
    EXPECT_EQ(applied.GetInterior(), RGB(1, 2, 3));
    EXPECT_TRUE(applied.GetIncludeReadOnly());

    CGXStyle excluded = cell;
    // gxExclude removes every attribute the argument includes, whatever its value; the value,
    // absent from the argument, stays.
    excluded.ChangeStyle(CGXStyle().SetInterior(0).SetUserAttribute(61448, ""), gxExclude);
    EXPECT_FALSE(excluded.GetIncludeInterior());
    EXPECT_FALSE(excluded.GetIncludeUserAttribute(61448));
    EXPECT_TRUE(excluded.GetIncludeValue());

    CGXStyle copied = cell;
    // gxCopy replaces the whole style, so the result equals the change.
    copied.ChangeStyle(change, gxCopy);
    EXPECT_EQ(copied, change);
    // The source keeps its own attributes when the copy changes.
    copied.SetInterior(RGB(0, 0, 0));
    // The copy has its own attributes, so changing it leaves the source's interior unchanged.
    EXPECT_EQ(change.GetInterior(), RGB(9, 9, 9));
}

TEST(GXStyleTest, ValuesAndChoices)
{
    // Numeric values are stored as text.
    EXPECT_EQ(CGXStyle().SetValue(42L).GetValue(), "42");
    EXPECT_EQ(CGXStyle().SetValue(0.1).GetValue(), "0.1");
    // A double is written with 13 digits after the point here.
    EXPECT_EQ(CGXStyle().SetValue(1.0 / 3).GetValue(), "0.3333333333333");
    // Choices split on both "\n" and "\r\n"; a trailing line break adds no empty choice.
    const std::vector<CString> choices = CGXStyle().SetChoiceList("Normal\nSweep\r\nScript\n").GetChoices();
    EXPECT_EQ(choices, (std::vector<CString>{"Normal", "Sweep", "Script"}));
    // A new style includes no value at all.
    EXPECT_FALSE(CGXStyle().GetIncludeValue());
    // The default right border is drawn with no pen.
    EXPECT_EQ(CGXStyle().GetBorders(gxBorderRight).GetStyle(), PS_NULL);
}

TEST(GXGridCoreTest, CellsKeepTheirStylesThroughRangesAndResizing)
{
    // The core holds cells and styles and works with no window.
    CGXGridCore core;
    core.SetRowCount(4);
    core.SetColCount(3);
    // A whole-row style on row 2: blue interior and value "x".
    EXPECT_TRUE(core.SetStyleRange(CGXRange().SetRows(2), CGXStyle().SetInterior(RGB(0, 0, 255)).SetValue("x")));
    // A single-cell style layered on top of the row style.
    EXPECT_TRUE(core.SetStyleRange(CGXRange(2, 3), CGXStyle().SetControl(GX_IDS_CTRL_CHECKBOX3D)));
    // A range wholly outside the grid is refused, and its value is lost.
    EXPECT_FALSE(core.SetStyleRange(CGXRange(9, 9), CGXStyle().SetValue("lost")));

    CGXStyle composed;
    // A composed style merges the cell, its row and the standard style: (2, 1) gets the row's
    // interior, the standard edit control and the system window text colour.
    ASSERT_TRUE(core.ComposeStyleRowCol(2, 1, &composed));
    EXPECT_EQ(composed.GetInterior(), RGB(0, 0, 255));
    EXPECT_EQ(composed.GetControl(), GX_IDS_CTRL_EDIT);
    EXPECT_EQ(composed.GetTextColor(), GXSYSCOLOR(COLOR_WINDOWTEXT));
    // The cell's own control and the row's interior combine.
    ASSERT_TRUE(core.ComposeStyleRowCol(2, 3, &composed));
    EXPECT_EQ(composed.GetControl(), GX_IDS_CTRL_CHECKBOX3D);
    EXPECT_EQ(composed.GetInterior(), RGB(0, 0, 255));
    // Row 1 has no row style, so the standard window colour shows.
    ASSERT_TRUE(core.ComposeStyleRowCol(1, 1, &composed));
    EXPECT_EQ(composed.GetInterior(), GXSYSCOLOR(COLOR_WINDOW));
    // Row 0 and column 0 take a range of rows too.
    EXPECT_EQ(core.GetValueRowCol(2, 0), "x");

    // A long and a double are stored as their text; the double range covers row 4, columns 1 to 3.
    core.SetValueRange(CGXRange(3, 2), 7L);
    core.SetValueRange(CGXRange(4, 1, 4, 3), 2.5);
    EXPECT_EQ(core.GetValueRowCol(3, 2), "7");
    EXPECT_EQ(core.GetValueRowCol(4, 3), "2.5");
    // Reading past the rows gives an empty value, not a failure.
    EXPECT_EQ(core.GetValueRowCol(40, 3), "");

    // Growing the columns and shrinking the rows keeps styles in rows that remain.
    core.SetColCount(5);
    core.SetRowCount(3);
    EXPECT_EQ(core.GetValueRowCol(2, 2), "x");
    EXPECT_EQ(core.GetValueRowCol(3, 2), "7");
    // The new column 5 starts empty.
    EXPECT_EQ(core.GetValueRowCol(2, 5), "");
    // Row 4 was dropped by the shrink, so reading it gives empty.
    EXPECT_EQ(core.GetValueRowCol(4, 1), "");
    // The cell style on (2, 3) survives the resize.
    ASSERT_TRUE(core.ComposeStyleRowCol(2, 3, &composed));
    EXPECT_EQ(composed.GetControl(), GX_IDS_CTRL_CHECKBOX3D);
}

TEST(GXGridCoreTest, SizesHiddenLinesAndCoveredCells)
{
    CGXGridCore core;
    core.SetRowCount(6);
    core.SetColCount(4);
    // Rows default to 18 pixels, rows 2-3 are 48, and column 0 is 30 wide before it is hidden.
    core.SetDefaultRowHeight(18);
    core.SetRowHeight(2, 3, 48);
    core.SetColWidth(0, 0, 30);
    // A hidden column reads as zero width.
    core.HideCols(0, 0);
    EXPECT_EQ(core.GetRowHeight(1), 18);
    EXPECT_EQ(core.GetRowHeight(3), 48);
    EXPECT_EQ(core.GetColWidth(0), 0);
    EXPECT_TRUE(core.IsColHidden(0));
    core.HideCols(0, 0, FALSE);
    // Unhiding brings back the width set before hiding.
    EXPECT_EQ(core.GetColWidth(0), 30);

    // Inserting one row at 2 gives it the default 18 and shifts the 48-pixel rows 2-3 to 3-4; the
    // count goes from 6 to 7.
    core.InsertRows(2, 1);
    EXPECT_EQ(core.GetRowCount(), 7u);
    EXPECT_EQ(core.GetRowHeight(2), 18);
    EXPECT_EQ(core.GetRowHeight(4), 48);
    // Removing row 2 brings the 48-pixel rows back to 2-3, so row 3 reads 48.
    core.RemoveRows(2, 2);
    EXPECT_EQ(core.GetRowHeight(3), 48);

    // Rows 2-3 and columns 1-2 show as one cell; any cell inside reports the whole block.
    ASSERT_TRUE(core.SetCoveredCellsRowCol(2, 1, 3, 2));
    CGXRange covered;
    ASSERT_TRUE(core.GetCoveredCellsRowCol(3, 2, covered));
    EXPECT_EQ(covered, CGXRange(2, 1, 3, 2));
    // Making a covered cell current makes the covering cell current.
    ASSERT_TRUE(core.SetCurrentCell(3, 2));
    ROWCOL row = 0;
    ROWCOL col = 0;
    ASSERT_TRUE(core.GetCurrentCell(row, col));
    EXPECT_EQ(std::make_pair(row, col), std::make_pair(ROWCOL(2), ROWCOL(1)));
    // Shrinking the covering to the single cell (2, 1) ends the coverage of (3, 2).
    core.SetCoveredCellsRowCol(2, 1, 2, 1);
    EXPECT_FALSE(core.GetCoveredCellsRowCol(3, 2, covered));
}

TEST(GXGridCoreTest, DisabledCellsNeverBecomeCurrent)
{
    CGXGridCore core;
    core.SetRowCount(2);
    core.SetColCount(2);
    // Every cell in column 1 is disabled.
    core.SetStyleRange(CGXRange().SetCols(1), CGXStyle().SetEnabled(FALSE));
    EXPECT_FALSE(core.SetCurrentCell(1, 1));
    // Row 3 lies past the 2 rows, so this also fails and still no cell is current.
    EXPECT_FALSE(core.SetCurrentCell(3, 1));
    ROWCOL row = 0;
    ROWCOL col = 0;
    EXPECT_FALSE(core.GetCurrentCell(row, col));
    // Column 2 is enabled, so its cells can become current.
    EXPECT_TRUE(core.SetCurrentCell(1, 2));
    // The title cell (0, 0) is where a grid parks its current cell.
    EXPECT_TRUE(core.SetCurrentCell(0, 0));
    EXPECT_TRUE(core.IsCurrentCell(0, 0));
}

// ---------------------------------------------------------------------------------------------
// The grid in a window, driven by mouse and keyboard

TEST_F(GridWindowTest, TypingIntoAnEditCellRunsTheEditHooksInOrder)
{
    Click(2, 3);
    // Cleared after the click so the click's move is not part of the expected order.
    grid.log.clear();
    // The first character starts editing; the second goes into the editor.
    Type("42");
    // Return stores: validate sees the editor's text, then end sees the stored value.
    Key(Qt::Key_Return);
    EXPECT_EQ(grid.log, (Log{"start 2,3", "validate 2,3 42", "end 2,3 42"}));
    EXPECT_EQ(Value(2, 3), "42");

    // Typing over a cell replaces its text; clicking another cell stores the edit (the editor loses
    // the focus first), then moves.
    grid.log.clear();
    // Typing on the current cell opens the editor again, with the typed text replacing the old.
    Type("7");
    Click(4, 1);
    // The click's focus loss stores the edit, so all three edit hooks come before the move.
    EXPECT_EQ(grid.log, (Log{"start 2,3", "validate 2,3 7", "end 2,3 7", "move 4,1"}));
}

TEST_F(GridWindowTest, KeysAndPressesRightAfterAClickOnTheCurrentCellStillAct)
{
    // The second click on the already current cell must not delay the keys that follow.
    Click(2, 3);
    // A click on the current cell would open its editor only after the double-click time.
    Click(2, 3);
    // The key has to open the editor at once for the value to be stored by Return.
    Type("5");
    Key(Qt::Key_Return);
    EXPECT_EQ(Value(2, 3), "5");

    // Nor does that wait keep a press on a drop-down cell's button from dropping its list.
    grid.SetStyleRange(CGXRange(1, 2), CGXStyle()
                                           .SetControl(GX_IDS_CTRL_CBS_DROPDOWNLIST)
                                           .SetChoiceList("Normal\nSweep\n")
                                           .SetValue("Normal"));
    // Two clicks make the drop-down current and repeat the click on it.
    Click(1, 2);
    Click(1, 2);
    const QRect cell = Table()->visualRect(Table()->model()->index(0, 1));
    // Five pixels inside the cell's right edge, where the drop-down's button is drawn.
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.right() - 5, cell.center().y()));
    // The open combo box is a child of the table's viewport.
    auto* combo = Viewport()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->view()->isVisible());
    // Closes the list before the window is destroyed.
    combo->hidePopup();
}

TEST_F(GridWindowTest, AnEndOfEditHookMayChangeTheTable)
{
    // From here on, each end of editing adds a row and writes "added" into it.
    grid.growOnEnd = true;
    Click(1, 1);
    Type("5");
    Key(Qt::Key_Return);
    // The grid and the table's model both see the row the hook added.
    EXPECT_EQ(grid.GetRowCount(), 6u);
    EXPECT_EQ(Table()->model()->rowCount(), 6);
    EXPECT_EQ(Value(6, 1), "added");
    // The edit still ends, even though its end hook changed the table.
    EXPECT_FALSE(grid.IsActiveCurrentCell());

    // The same when the edit is stored by moving the current cell in code.
    grid.SetCurrentCell(2, 2);
    ASSERT_TRUE(grid.StartEditing());
    // Sets the text in the focused line edit directly, with no key input.
    qobject_cast<QLineEdit*>(QApplication::focusWidget())->setText("6");
    // Moving stores the edit, so the hook grows the table a second time, to 7 rows.
    grid.SetCurrentCell(3, 3);
    QApplication::processEvents();
    // The move returns before this check, so the event loop is run first to let the model catch
    // up.
    EXPECT_EQ(Table()->model()->rowCount(), 7);
    EXPECT_EQ(Value(2, 2), "6");
}

TEST_F(GridWindowTest, RefusedEditsStayInEditing)
{
    grid.SetValueRange(CGXRange(1, 1), "keep");
    grid.SetCurrentCell(1, 1);
    // A refused start opens no editor.
    grid.refuseStart = true;
    EXPECT_FALSE(grid.StartEditing());
    EXPECT_FALSE(grid.IsActiveCurrentCell());

    grid.refuseStart = false;
    // From here validation refuses each value.
    grid.refuseValue = true;
    ASSERT_TRUE(grid.StartEditing());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // Sets the text straight into the focused editor, bypassing key input.
    editor->setText("changed");
    grid.log.clear();
    // Transfer reports TRUE even when the value is refused.
    EXPECT_TRUE(grid.TransferCurrentCell());
    // Only validate runs; with the value refused, end never does.
    EXPECT_EQ(grid.log, (Log{"validate 1,1 changed"}));
    EXPECT_EQ(Value(1, 1), "keep");
    EXPECT_TRUE(grid.IsActiveCurrentCell());
    // The editor stays open and keeps the refused text.
    EXPECT_EQ(editor->text(), QString("changed"));

    // The hook's warning shows, its text goes into the editor, and the cell stays current.
    grid.warning = "Please enter a number";
    // Both the warning and the replacement take effect on the next refusal.
    grid.replacement = "keep";
    editor->setText("again");
    // Collects the message boxes asked for while it lives; the test reads them through Requests.
    vell::ScriptedMessageBoxes boxes;
    Key(Qt::Key_Return);
    // Return on a refused value asks for exactly one message box, with the hook's warning.
    ASSERT_EQ(boxes.Requests().size(), 1u);
    EXPECT_EQ(boxes.Requests()[0].text, "Please enter a number");
    EXPECT_TRUE(grid.IsActiveCurrentCell());
    EXPECT_EQ(editor->text(), QString("keep"));
    editor->setText("third");
    // A move away from a refused edit fails, and the cell stays current.
    EXPECT_FALSE(grid.SetCurrentCell(2, 1));
    EXPECT_TRUE(grid.IsCurrentCell(1, 1));
    // Clearing the warning keeps it from showing again in later steps.
    grid.warning.Empty();

    // Accepted, the hook's text is what the cell stores.
    grid.refuseValue = false;
    // An accepted value is replaced by the hook's text before it is stored.
    grid.replacement = "stored";
    editor->setText("fourth");
    // Accepted, the edit ends and "stored" replaces "fourth".
    grid.TransferCurrentCell();
    EXPECT_FALSE(grid.IsActiveCurrentCell());
    EXPECT_EQ(Value(1, 1), "stored");
    grid.replacement.Empty();
    // Resets the cell for the next check.
    grid.SetValueRange(CGXRange(1, 1), "keep");

    // An edit ended without saving stores nothing; one ended with the same text runs no hook.
    grid.refuseValue = false;
    // The start is logged before the log is cleared on the next line, so only the second start
    // below appears.
    ASSERT_TRUE(grid.StartEditing());
    grid.log.clear();
    // FALSE ends the edit without saving, so neither validate nor end runs.
    grid.TransferCurrentCell(FALSE);
    ASSERT_TRUE(grid.StartEditing());
    // The text is unchanged, so saving runs no validate or end hook either.
    grid.TransferCurrentCell(TRUE);
    // Only the second start appears in the log.
    EXPECT_EQ(grid.log, (Log{"start 1,1"}));
    EXPECT_FALSE(grid.IsActiveCurrentCell());
}

TEST_F(GridWindowTest, AGridThatStoresByLeavingTheCellEndsEditsWithoutRecursion)
{
    // Transfer now stores by moving the current cell to (0, 0).
    grid.storeByLeaving = true;
    grid.SetCurrentCell(3, 2);
    ASSERT_TRUE(grid.StartEditing());
    qobject_cast<QLineEdit*>(QApplication::focusWidget())->setText("stored");
    // Cleared so only the transfer's calls are compared.
    grid.log.clear();
    EXPECT_TRUE(grid.TransferCurrentCell());
    // Validate and end each run once, for the cell being left, after the move starts them.
    EXPECT_EQ(grid.log, (Log{"move 0,0", "validate 3,2 stored", "end 3,2 stored"}));
    EXPECT_TRUE(grid.IsCurrentCell(0, 0));
}

TEST_F(GridWindowTest, CheckBoxesToggleByClickAndSpaceUnlessReadOnly)
{
    // Both cells are 3D check boxes with value 0; the next line makes (2, 1) read-only.
    grid.SetStyleRange(CGXRange(1, 1, 2, 1), CGXStyle().SetControl(GX_IDS_CTRL_CHECKBOX3D).SetValue(0L));
    // Read-only on top of the check box style set just before.
    grid.SetStyleRange(CGXRange(2, 1), CGXStyle().SetReadOnly(TRUE));
    // One click on an unchecked box moves, runs the whole edit, and stores "1".
    Click(1, 1);
    EXPECT_EQ(Value(1, 1), "1");
    // The click's move, start, validate and end come in one go.
    EXPECT_EQ(grid.log, (Log{"move 1,1", "start 1,1", "validate 1,1 1", "end 1,1 1"}));
    // Space toggles the current box back to "0".
    Key(Qt::Key_Space);
    EXPECT_EQ(Value(1, 1), "0");
    // A click on a check box opens no editor afterwards.
    EXPECT_FALSE(grid.IsActiveCurrentCell());

    grid.log.clear();
    // On a read-only box a click only moves the current cell.
    Click(2, 1);
    Key(Qt::Key_Space);
    EXPECT_EQ(Value(2, 1), "0");
    // Space changes nothing and runs no edit hook.
    EXPECT_EQ(grid.log, (Log{"move 2,1"}));
}

TEST_F(GridWindowTest, ButtonsOfCellsReachTheButtonHook)
{
    // Widens column 3 to 120 pixels.
    grid.SetColWidth(3, 3, 120);
    grid.SetStyleRange(CGXRange(1, 3), CGXStyle().SetControl(GX_IDS_CTRL_HOTSPOT).SetValue("file.dat"));
    grid.SetStyleRange(CGXRange(2, 3), CGXStyle().SetControl(GX_IDS_CTRL_PUSHBTN).SetValue("Run"));
    // Makes the hotspot current so its button is drawn there.
    Click(1, 3);
    grid.log.clear();
    // Model index (0, 2) is the hotspot cell (1, 3).
    const QRect cell = Table()->visualRect(Table()->model()->index(0, 2));
    // The press that makes a cell current does not press its button.
    Click(2, 1);
    // A press on the button of a cell that is not current only makes the cell current.
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.right() - 5, cell.center().y()));
    QApplication::processEvents();
    // The log holds the move to (2, 1), then the press's move back to (1, 3), and no button press.
    EXPECT_EQ(grid.log, (Log{"move 2,1", "move 1,3"}));
    grid.log.clear();
    // The same press, now that (1, 3) is current, reaches the button hook.
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.right() - 5, cell.center().y()));
    QApplication::processEvents();
    // A button press opens no editor.
    EXPECT_EQ(grid.log, (Log{"button 1,3"}));
    EXPECT_FALSE(grid.IsActiveCurrentCell());

    grid.log.clear();
    // A push button cell differs: one click both makes it current and presses it.
    Click(2, 3);
    // The move comes first, then the button hook.
    EXPECT_EQ(grid.log, (Log{"move 2,3", "button 2,3"}));
}

TEST_F(GridWindowTest, DropDownListsStoreTheTextOrTheIndex)
{
    grid.SetStyleRange(CGXRange(1, 2), CGXStyle()
                                           .SetControl(GX_IDS_CTRL_CBS_DROPDOWNLIST)
                                           .SetChoiceList("Normal\nSweep\nScript\n")
                                           .SetValue("Sweep"));
    // A zero-based list stores the index of the choice; value 0 shows "No".
    grid.SetStyleRange(CGXRange(2, 2),
                       CGXStyle().SetControl(GX_IDS_CTRL_ZEROBASED_EX).SetChoiceList("No\r\nYes\r\n").SetValue(0L));
    grid.SetCurrentCell(1, 2);
    ASSERT_TRUE(grid.StartEditing());
    // Starting the edit on a drop-down puts the focus on a combo box.
    auto* combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), "Sweep");
    // Index 2 of the text list is "Script".
    combo->setCurrentIndex(2);
    grid.TransferCurrentCell();
    // A text list stores the chosen text.
    EXPECT_EQ(Value(1, 2), "Script");

    grid.SetCurrentCell(2, 2);
    ASSERT_TRUE(grid.StartEditing());
    combo = qobject_cast<QComboBox*>(QApplication::focusWidget());
    ASSERT_NE(combo, nullptr);
    // The zero-based cell's stored 0 is shown as the first choice.
    EXPECT_EQ(combo->currentText(), "No");
    grid.log.clear();
    // Setting the index alone stores nothing; the activated signal sent next does.
    combo->setCurrentIndex(1);
    // Activation stores at once, running validate and end with the index "1".
    Q_EMIT combo->activated(1);
    QApplication::processEvents();
    EXPECT_EQ(grid.log, (Log{"validate 2,2 1", "end 2,2 1"}));
    // The model shows the choice's text, "Yes", for the stored index.
    EXPECT_EQ(Table()->model()->index(1, 1).data().toString(), "Yes");
}

TEST_F(GridWindowTest, APressOnACurrentDropDownsButtonDropsItsList)
{
    grid.SetStyleRange(CGXRange(1, 2), CGXStyle()
                                           .SetControl(GX_IDS_CTRL_CBS_DROPDOWNLIST)
                                           .SetChoiceList("Normal\nSweep\nScript\n")
                                           .SetValue("Normal"));
    // Model index (0, 1) is the drop-down cell (1, 2).
    const QRect cell = Table()->visualRect(Table()->model()->index(0, 1));
    // Five pixels inside the right edge, where the button is drawn.
    const QPoint button(cell.right() - 5, cell.center().y());
    // The first press makes the cell current; the second, on its button, shows the list.
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, button);
    QApplication::processEvents();
    // The first press makes the cell current and opens no combo box.
    EXPECT_EQ(Viewport()->findChild<QComboBox*>(), nullptr);
    // The second press, on the now current cell's button, drops the list.
    QTest::mouseClick(Viewport(), Qt::LeftButton, Qt::NoModifier, button);
    QApplication::processEvents();
    auto* combo = Viewport()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->view()->isVisible());
    combo->hidePopup();
}

TEST_F(GridWindowTest, DisabledAndStaticCellsRefuseTheCursorAndTheEditor)
{
    // Column 2 is disabled and read-only.
    grid.SetStyleRange(CGXRange().SetCols(2), CGXStyle().SetEnabled(FALSE).SetReadOnly(TRUE));
    // A static cell shows its value but takes no editor.
    grid.SetStyleRange(CGXRange(1, 3), CGXStyle().SetControl(GX_IDS_CTRL_STATIC).SetValue("fixed"));
    Click(1, 1);
    // A click on a disabled cell leaves the current cell where it was.
    Click(1, 2);
    EXPECT_TRUE(grid.IsCurrentCell(1, 1));
    // The table's own current index stays on (1, 1) too.
    EXPECT_EQ(Table()->currentIndex(), Table()->model()->index(0, 0));
    Click(1, 3);
    grid.log.clear();
    // A key on a static cell opens no editor and calls no hook.
    Key(Qt::Key_X);
    EXPECT_FALSE(grid.IsActiveCurrentCell());
    EXPECT_EQ(Value(1, 3), "fixed");
    // The log stays empty: no start, no validate.
    EXPECT_EQ(grid.log, (Log{}));
    // The arrows step over the column that cannot hold the current cell.
    Key(Qt::Key_Left);
    // Left from column 3 skips disabled column 2 and lands in column 1.
    EXPECT_TRUE(grid.IsCurrentCell(1, 1));
    // Right from column 1 skips column 2 back to column 3.
    Key(Qt::Key_Right);
    EXPECT_TRUE(grid.IsCurrentCell(1, 3));
}

TEST_F(GridWindowTest, KeysGoThroughProcessKeysWhichMaySwallowThem)
{
    grid.SetValueRange(CGXRange(1, 1, 1, 2), "text");
    // Delete is swallowed only while the current cell is in column 2.
    grid.swallowDeleteInCol = 2;
    Click(1, 2);
    // Swallowed by the override, so the cell keeps its text.
    Key(Qt::Key_Delete);
    EXPECT_EQ(Value(1, 2), "text");
    Click(1, 1);
    Key(Qt::Key_Delete);
    // In column 1 Delete reaches the kit and clears the cell.
    EXPECT_EQ(Value(1, 1), "");
    // Arrow keys move the current cell through the hook.
    grid.log.clear();
    // The arrow key moves through the SetCurrentCell override, so the move is logged.
    Key(Qt::Key_Down);
    EXPECT_EQ(grid.log, (Log{"move 2,1"}));
}

TEST_F(GridWindowTest, RightButtonReachesTheWindowWithClientCoordinates)
{
    // A right press on (3, 2) reaches OnRButtonDown.
    Click(3, 2, Qt::RightButton);
    ASSERT_EQ(grid.rightClicks.size(), 1u);
    ROWCOL row = 0;
    ROWCOL col = 0;
    // The point maps back to the same cell, so it is in the grid's client coordinates.
    ASSERT_TRUE(grid.HitTestRowCol(grid.rightClicks[0], row, col));
    EXPECT_EQ(std::make_pair(row, col), std::make_pair(ROWCOL(3), ROWCOL(2)));
    // The cell's rectangle contains the recorded point too.
    EXPECT_TRUE(grid.CalcRectFromRowCol(3, 2).PtInRect(grid.rightClicks[0]));
}

TEST_F(GridWindowTest, SelectionReportsRowsColumnsAndTheCurrentCell)
{
    CRowColArray rows;
    // With no current cell nothing counts as selected.
    EXPECT_EQ(grid.GetSelectedRows(rows), 0u);
    grid.SetCurrentCell(4, 2);
    // By default the current cell's row counts as a selected row.
    EXPECT_EQ(grid.GetSelectedRows(rows), 1u);
    EXPECT_EQ(rows, (CRowColArray{4}));
    // With both flags FALSE the current cell alone selects nothing.
    EXPECT_EQ(grid.GetSelectedRows(rows, FALSE, FALSE), 0u);

    // Two whole rows and one extra cell make up the selection.
    grid.SelectRange(CGXRange().SetRows(2, 3));
    grid.SelectRange(CGXRange(5, 3));
    // Rows 2 and 3, plus row 5 of the single cell, give 3 rows.
    EXPECT_EQ(grid.GetSelectedRows(rows), 3u);
    EXPECT_EQ(rows, (CRowColArray{2, 3, 5}));
    // With TRUE only the 2 rows selected whole count.
    EXPECT_EQ(grid.GetSelectedRows(rows, TRUE), 2u);
    CRowColArray cols;
    grid.GetSelectedCols(cols);
    // Whole rows span every column, so columns 1 to 4 are reported.
    EXPECT_EQ(cols, (CRowColArray{1, 2, 3, 4}));
    CGXRangeList list;
    // The first listed range is the rows range, and the single cell is in the list as well.
    ASSERT_TRUE(grid.CopyRangeList(list, FALSE));
    EXPECT_TRUE(list.GetAt(0).IsRows());
    EXPECT_TRUE(list.IsCellInList(5, 3));
    grid.ClearSelection();
    EXPECT_EQ(grid.GetSelectedRows(rows, FALSE, FALSE), 0u);

    // A click on a row's title selects the whole row.
    QHeaderView* titles = Table()->verticalHeader();
    // Two pixels into header section 2, which is grid row 3.
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(titles->width() / 2, titles->sectionViewportPosition(2) + 5));
    QApplication::processEvents();
    // The header click selects row 3 whole.
    EXPECT_EQ(grid.GetSelectedRows(rows, TRUE), 1u);
    EXPECT_EQ(rows, (CRowColArray{3}));
}

TEST_F(GridWindowTest, CopyAndPasteTabSeparatedText)
{
    grid.SetValueRange(CGXRange(1, 1), "a");
    grid.SetValueRange(CGXRange(1, 2), "b");
    grid.SetValueRange(CGXRange(2, 1), "c");
    grid.SetValueRange(CGXRange(2, 2), "d");
    grid.SelectRange(CGXRange(1, 1, 2, 2));
    ASSERT_TRUE(grid.Copy());
    // Cells are joined by tabs, and each row, the last one too, ends with a newline.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a\tb\nc\td\n");

    grid.ClearSelection();
    // A read-only cell inside the paste target.
    grid.SetStyleRange(CGXRange(4, 4), CGXStyle().SetReadOnly(TRUE).SetValue("ro"));
    grid.SetCurrentCell(4, 3);
    // A paste starts at the current cell when nothing is selected.
    ASSERT_TRUE(grid.Paste());
    // Clipped to the table, and read-only cells keep their value.
    EXPECT_EQ(grid.pasteRanges, (std::vector<CGXRange>{CGXRange(4, 3, 5, 4)}));
    // The 2 x 2 block lands at (4, 3) to (5, 4).
    EXPECT_EQ(Value(4, 3), "a");
    EXPECT_EQ(Value(4, 4), "ro");
    EXPECT_EQ(Value(5, 3), "c");
    EXPECT_EQ(Value(5, 4), "d");

    // A refused paste writes nothing and Paste returns FALSE.
    grid.refusePaste = true;
    grid.SetCurrentCell(3, 1);
    EXPECT_FALSE(grid.Paste());
    EXPECT_EQ(Value(3, 1), "");

    // A "0-base" list copies the choice it shows and takes it back as its index.
    grid.refusePaste = false;
    // Column 4 rows 1-2 become a zero-based "No"/"Yes" list, both set to 1.
    grid.SetStyleRange(CGXRange(1, 4, 2, 4),
                       CGXStyle().SetControl(GX_IDS_CTRL_ZEROBASED_EX).SetChoiceList("No\nYes\n").SetValue(1L));
    grid.SetValueRange(CGXRange(2, 4), 0L);
    grid.SelectRange(CGXRange(1, 4));
    ASSERT_TRUE(grid.Copy());
    // Copy writes the shown choice, not the stored index.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Yes\n");
    grid.ClearSelection();
    grid.SetCurrentCell(2, 4);
    // Pasting "Yes" back into a zero-based cell stores its index.
    ASSERT_TRUE(grid.Paste());
    // "Yes" is choice 1, so the cell holds "1".
    EXPECT_EQ(Value(2, 4), "1");

    // The clipboard keys do the same.
    QGuiApplication::clipboard()->setText("x\ty\r\n");
    // Makes (3, 1) current so the paste keys start there.
    Click(3, 1);
    // Ctrl+V pastes the clipboard text; its "\r\n" line end is read as one line end.
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Value(3, 1), "x");
    EXPECT_EQ(Value(3, 2), "y");
    // With no selection Ctrl+C copies only the current cell.
    Key(Qt::Key_C, Qt::ControlModifier);
    // One cell copies as its value and a newline.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "x\n");
}

TEST_F(GridWindowTest, PasteReportsThePastedRangeAndCutEmptiesWhatItCopied)
{
    grid.SetValueRange(CGXRange(1, 1), "a");
    grid.SetValueRange(CGXRange(1, 2), "b");
    grid.SetStyleRange(CGXRange(2, 1), CGXStyle().SetReadOnly(TRUE).SetValue("ro"));
    grid.SelectRange(CGXRange(1, 1, 2, 2));
    // Cut copies the whole selection, then empties only cells that can be written.
    ASSERT_TRUE(grid.Cut());
    // The read-only cell and the empty (2, 2) are copied too, the empty one as nothing after its
    // tab.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "a\tb\nro\t\n");
    EXPECT_EQ(Value(1, 1), "");
    EXPECT_EQ(Value(1, 2), "");
    // The read-only cell keeps its value after the cut.
    EXPECT_EQ(Value(2, 1), "ro");

    grid.ClearSelection();
    grid.SetCurrentCell(4, 3);
    ASSERT_TRUE(grid.Paste());
    // The cut block, 2 x 2 from (4, 3), is reported once as pasted.
    EXPECT_EQ(grid.pastedRanges, (std::vector<CGXRange>{CGXRange(4, 3, 5, 4)}));
    grid.refusePaste = true;
    // Refused by the override, so no further range is reported.
    EXPECT_FALSE(grid.Paste());
    EXPECT_EQ(grid.pastedRanges.size(), 1u) << "a refused paste reports nothing";
    // The grid keeps no undo history.
    EXPECT_FALSE(grid.Undo());
    EXPECT_FALSE(grid.Redo());
}

TEST_F(GridWindowTest, FrozenRowsStayInTheTitleBand)
{
    grid.SetValueRange(CGXRange(1, 1), "frozen");
    // Freezing row 1 moves it into the header band above the table.
    grid.SetFrozenRows(1, 1);
    QApplication::processEvents();
    // The frozen grid row 1 (model row 0) is hidden in the body.
    EXPECT_TRUE(Table()->isRowHidden(0));
    EXPECT_FALSE(Table()->isRowHidden(1));
    // The band holds the 20-pixel title row plus the 20-pixel frozen row.
    EXPECT_EQ(Table()->horizontalHeader()->height(), 40);
    // Unfreezing brings the row back and shrinks the band to the title row.
    grid.SetFrozenRows(0, 0);
    QApplication::processEvents();
    EXPECT_FALSE(Table()->isRowHidden(0));
    EXPECT_EQ(Table()->horizontalHeader()->height(), 20);
}

TEST_F(GridWindowTest, AFloatingCellsTextRunsOnIntoEmptyCellsToItsRight)
{
    // Two identical long texts; only the first may float into its neighbours.
    grid.SetStyleRange(CGXRange(1, 1), CGXStyle().SetValue("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW").SetFloatCell(TRUE));
    grid.SetStyleRange(CGXRange(2, 1), CGXStyle().SetValue("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"));
    // Moves the current cell to (5, 4), away from the cells being measured.
    grid.SetCurrentCell(5, 4);
    // Dark pixels inside the second column's cell of a row.
    const auto inkInColumnTwo = [this](ROWCOL row) {
        // Lets pending repaints land before the grab.
        QApplication::processEvents();
        // Grabs the viewport's pixels for counting.
        const QImage picture = vell::test::GrabWidget(*Viewport());
        // Three pixels in from each side of the cell.
        const QRect cell = Table()->visualRect(Table()->model()->index(static_cast<int>(row - 1), 1)).adjusted(3, 3, -3, -3);
        int ink = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                ink += qGray(picture.pixel(x, y)) < 96 ? 1 : 0;
        return ink;
    };
    EXPECT_EQ(inkInColumnTwo(1), 0) << "floating is off until the grid switches it on";
    // Float mode on lets (1, 1)'s text run into the empty (1, 2).
    grid.SetFloatCellsMode(1);
    EXPECT_GT(inkInColumnTwo(1), 0);
    // Row 2's text has no float attribute, so nothing runs on.
    EXPECT_EQ(inkInColumnTwo(2), 0) << "only a floating cell runs on";
    // Even a single space counts as text and stops the run-on.
    grid.SetValueRange(CGXRange(1, 2), " ");
    EXPECT_EQ(inkInColumnTwo(1), 0) << "a cell with text stops it";
}

// A batch of writes measures each row it touched once, when the table is next read; each read in
// between sees the heights the texts written so far need, as a row's text grows and shrinks.
TEST_F(GridWindowTest, WritesMeasureTheirRowsOnceWhenTheTableIsNextRead)
{
    QApplication::processEvents();
    // A counter of row measurements.
    const std::size_t before = vell::MeasuredRowCount();
    // Three passes over four columns write rows 2 and 4 twelve times each.
    for (int pass = 0; pass < 3; ++pass) {
        for (ROWCOL c = 1; c <= 4; ++c) {
            grid.SetValueRange(CGXRange(2, c), "two");
            grid.SetStyleRange(CGXRange(4, c), CGXStyle().SetValue("four").SetFont(CGXFont().SetBold(TRUE)));
        }
    }
    // No measuring happens during the writes themselves.
    EXPECT_EQ(vell::MeasuredRowCount(), before) << "a write only marks its row";
    // The event loop's turn measures the two touched rows.
    QApplication::processEvents();
    // Rows 2 and 4, each once, despite 24 writes.
    EXPECT_EQ(vell::MeasuredRowCount() - before, 2u);
    QApplication::processEvents();
    // A second turn finds nothing left to measure.
    EXPECT_EQ(vell::MeasuredRowCount() - before, 2u) << "a settled row is not measured again";

    const QFontMetrics metrics(QApplication::font());
    // A cell's rectangle leaves out the grid line under it.
    const auto height = [this](ROWCOL row) {
        // The rectangle stops above the grid line, so one pixel is added.
        return Table()->visualRect(Table()->model()->index(static_cast<int>(row - 1), 0)).height() + 1;
    };
    // Three lines need the first line's height, 2 pixels of margin and two more line spacings.
    const int threeLines = metrics.height() + 2 + 2 * metrics.lineSpacing();
    // The three-line height must exceed the 20-pixel default for the checks below to mean
    // anything.
    ASSERT_GT(threeLines, 20);
    // Read right after each write, without the event loop's turn.
    grid.SetValueRange(CGXRange(3, 2), "one\ntwo\nthree");
    // A read straight after the write already sees the grown height.
    EXPECT_EQ(height(3), threeLines);
    EXPECT_EQ(height(2), 20);
    // Shrinking the text lets the row back to its 20 pixels.
    grid.SetValueRange(CGXRange(3, 2), "one");
    EXPECT_EQ(height(3), 20);
    // Column 3's four lines are written and then cleared, so column 2's three lines set the
    // height.
    grid.SetValueRange(CGXRange(3, 2), "one\ntwo\nthree");
    grid.SetValueRange(CGXRange(3, 3), "one\ntwo\nthree\nfour");
    // Clearing a cell lets its row fit the tallest remaining text.
    grid.SetValueRange(CGXRange(3, 3), "");
    QApplication::processEvents();
    // Table row 2 is grid row 3.
    EXPECT_EQ(Table()->rowHeight(2), threeLines);
    // Positions below a grown row move down with it, for a hit test too.
    grid.SetValueRange(CGXRange(3, 2), "one\ntwo\nthree\nfour");
    // Positions are read right after the write.
    const CRect third = grid.CalcRectFromRowCol(3, 1);
    const CRect fourth = grid.CalcRectFromRowCol(4, 1);
    // Row 4 starts one four-line row below row 3's top: threeLines plus one more line spacing.
    EXPECT_EQ(fourth.top - third.top, threeLines + metrics.lineSpacing());
    ROWCOL row = 0;
    ROWCOL col = 0;
    // Five pixels into the moved row 4 still hits row 4.
    ASSERT_TRUE(grid.HitTestRowCol(CPoint(fourth.left + 5, fourth.top + 5), row, col));
    EXPECT_EQ(row, 4u);

    // The title row grows the band above the rows.
    grid.SetValueRange(CGXRange(0, 1), "Col 1\nunit");
    // The title row's two lines grow the header band.
    QApplication::processEvents();
    // Two lines in the band: one height, 2 pixels of margin and one line spacing.
    EXPECT_EQ(Table()->horizontalHeader()->height(), metrics.height() + 2 + metrics.lineSpacing());

    // The program may change the standard look in place: the next write measures every row in it.
    grid.StandardStyle().SetFont(CGXFont().SetSize(QApplication::font().pointSizeF() * 2));
    // The write after the font change measures every row, not just row 5.
    grid.SetValueRange(CGXRange(5, 1), "five");
    QApplication::processEvents();
    // Table row 1 is grid row 2, whose "two" now needs more than 20 pixels.
    EXPECT_GT(Table()->rowHeight(1), 20) << "row 2's text in the larger standard font";
}

TEST_F(GridWindowTest, LockedUpdatesWaitForRedraw)
{
    // LockUpdate returns the previous state, FALSE here, and locks.
    EXPECT_FALSE(grid.LockUpdate(TRUE));
    grid.SetRowCount(12);
    // Written while locked, the count and heights reach the grid but not the table.
    grid.SetRowHeight(1, 12, 30);
    // The table's model still shows the 5 rows it had.
    EXPECT_EQ(Table()->model()->rowCount(), 5);
    EXPECT_TRUE(grid.IsLockUpdate());
    // Unlocking returns TRUE, the state before.
    EXPECT_TRUE(grid.LockUpdate(FALSE));
    // Redraw hands the held changes to the table.
    grid.Redraw();
    // After Redraw the model shows all 12 rows.
    EXPECT_EQ(Table()->model()->rowCount(), 12);
    EXPECT_EQ(Table()->rowHeight(11), 30);
    // The grid's own count was 12 all along.
    EXPECT_EQ(grid.GetRowCount(), 12u);
}

TEST_F(GridWindowTest, TitleRowAndHiddenRowHeaderColumn)
{
    // A 16-pixel title row sets the header band height.
    grid.SetRowHeight(0, 0, 16);
    // Hiding column 0 hides the table's row header.
    grid.HideCols(0, 0);
    // A user attribute on a title cell supplies its tooltip.
    grid.SetStyleRange(CGXRange(0, 1), CGXStyle().SetUserAttribute(GX_IDS_UA_TOOLTIPTEXT, "first"));
    // Column 0 hidden means no vertical header is shown.
    EXPECT_FALSE(Table()->verticalHeader()->isVisible());
    EXPECT_EQ(Table()->horizontalHeader()->height(), 16);
    // Header section 1 is grid column 2, whose title SetUp wrote.
    EXPECT_EQ(Table()->model()->headerData(1, Qt::Horizontal).toString(), "Col 2");
    // The title's tooltip attribute appears under the tooltip role.
    EXPECT_EQ(Table()->model()->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), "first");
    grid.SetStyleRange(CGXRange(2, 2), CGXStyle().SetUserAttribute(GX_IDS_UA_TOOLTIPTEXT, "Gain of the amplifier"));
    EXPECT_EQ(Table()->model()->index(1, 1).data(Qt::ToolTipRole).toString(), "Gain of the amplifier");
    // With tooltips disabled, a cell's tooltip role returns no value.
    grid.GetParam()->EnableToolTips(FALSE);
    EXPECT_FALSE(Table()->model()->index(1, 1).data(Qt::ToolTipRole).isValid());
    // Scroll bars: always, or as needed.
    grid.SetScrollBarMode(SB_VERT, gxnEnabled);
    // Automatic with shared maps to as-needed scroll bars.
    grid.SetScrollBarMode(SB_HORZ, gxnAutomatic | gxnShared);
    // Enabled maps to always-on.
    EXPECT_EQ(Table()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(Table()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    // Column 2 refuses width drags.
    EXPECT_EQ(Table()->horizontalHeader()->sectionResizeMode(1), QHeaderView::Fixed);
    // Columns whose tracking is allowed stay interactive.
    EXPECT_EQ(Table()->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
}

TEST_F(GridWindowTest, CoveredCellsShowAsOne)
{
    // Rows 1-2 and columns 1-3 are covered by cell (1, 1).
    grid.SetCoveredCellsRowCol(1, 1, 2, 3);
    grid.SetValueRange(CGXRange(1, 1), "wide");
    // The table spans the covering cell over 2 rows and 3 columns.
    EXPECT_EQ(Table()->rowSpan(0, 0), 2);
    EXPECT_EQ(Table()->columnSpan(0, 0), 3);
    // A click inside the covered block makes the covering cell current.
    Click(2, 2);
    EXPECT_TRUE(grid.IsCurrentCell(1, 1));
}

TEST_F(GridWindowTest, PrintsEveryRowIntoAPdf)
{
    // 300 rows, each 20 pixels, the height set in SetUp.
    grid.SetRowCount(300);
    for (ROWCOL r = 1; r <= 300; ++r)
        grid.SetValueRange(CGXRange(r, 1), static_cast<long>(r), gxOverride, 0, GX_NOREDRAW);
    QTemporaryDir folder;
    const QString path = folder.filePath("grid.pdf");
    // Printed to a PDF file at the temporary folder's path.
    ASSERT_TRUE(grid.PrintTo({"PDF", vell::FromQString(path)}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with the PDF header.
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // 300 rows of 20 pixels need more than one page.
    EXPECT_GT(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
}

TEST_F(GridWindowTest, TheCoreOutlivesItsWindowAndAnOpenEditorDiesWithIt)
{
    // Value stored before the edit opens.
    grid.SetValueRange(CGXRange(1, 1), "kept");
    grid.SetCurrentCell(1, 1);
    // An editor is open when the window goes.
    ASSERT_TRUE(grid.StartEditing());
    // Destroying the host takes the grid's window and table with it.
    host.DestroyWindow();
    // The grid object lives on with no widget.
    EXPECT_EQ(grid.GetGridWidget(), nullptr);
    // The open editor died with the window, so no edit is active.
    EXPECT_FALSE(grid.IsActiveCurrentCell());
    // The stored value survives, since the open edit was never stored.
    EXPECT_EQ(Value(1, 1), "kept");
    grid.SetValueRange(CGXRange(2, 2), "later");
    EXPECT_EQ(Value(2, 2), "later");
    // The core's cells and current cell still work without a window.
    EXPECT_TRUE(grid.SetCurrentCell(2, 2));
    // With no editor open, transfer still reports TRUE.
    EXPECT_TRUE(grid.TransferCurrentCell());
}

TEST(GXGridWndTest, DeletingAGridWhileEditingIsClean)
{
    Host host;
    // A heap grid, so it can be deleted mid-edit.
    ASSERT_TRUE(host.CreateEx(0, "Host", "Grid", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, 0));
    // Owned through unique_ptr, so reset deletes it while its editor is open.
    auto grid = std::make_unique<RecordingGrid>();
    ASSERT_TRUE(grid->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &host, 1));
    grid->SetRowCount(2);
    grid->SetColCount(2);
    host.ShowWindow(SW_SHOW);
    QApplication::processEvents();
    // Edit opens on (1, 1) before the grid is deleted.
    grid->SetCurrentCell(1, 1);
    ASSERT_TRUE(grid->StartEditing());
    // Deletes the grid while its editor is open.
    grid.reset();
    QApplication::processEvents();
    // After the event loop, the host has no child windows left.
    EXPECT_EQ(host.GetWindow(GW_CHILD), nullptr);
    host.DestroyWindow();
}

// A dialog's OK or Cancel click ends the dialog, and its grid with it, from inside the click's
// handler: the table's widgets wait for that handler to return while the grid's state goes at once.
// Nothing of the table may reach the state meanwhile: not the refresh that storing the edit put off
// (its cells were written while the edit was being stored), nor an editor left open, with its loss
// of focus and its close.
TEST(GXGridWndTest, ATableThatOutlivesItsGridReachesNothingOfIt)
{
    // Two cases: the edit stored before the grid ends, or left open.
    const struct {
        const char* name;
        bool storeFirst;
    } cases[] = {
        {"the edit stored, then the grid ended", true},
        {"the grid ended with its editor open", false},
    };
    // The name tags any failure with its case.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        // Heap-owned so the click handler can delete the host and grid.
        auto host = std::make_unique<Host>();
        ASSERT_TRUE(host->CreateEx(0, "Host", "Grid", WS_OVERLAPPEDWINDOW, 0, 0, 300, 170, nullptr, 0));
        auto grid = std::make_unique<RecordingGrid>();
        ASSERT_TRUE(grid->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 120), host.get(), 1));
        grid->SetRowCount(2);
        grid->SetColCount(2);
        // The end hook writes cells when an edit is stored, giving the table a refresh to run
        // later.
        grid->growOnEnd = true;
        // As a press and release that come together: the focus stays in the editor.
        auto* button = new QPushButton("OK", host->GetWidget());
        // A button that takes no focus keeps the focus in the editor through the click.
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(0, 130, 80, 30);
        // The handler runs inside the click and deletes the grid, then the host that parents the
        // button.
        QObject::connect(button, &QPushButton::clicked, button, [&] {
            // Only the storing case stores first, which runs the growing end hook.
            if (each.storeFirst)
                grid->TransferCurrentCell();
            grid.reset();
            host.reset();
        });
        host->ShowWindow(SW_SHOW);
        host->GetWidget()->activateWindow();
        grid->SetFocus();
        QApplication::processEvents();
        grid->SetCurrentCell(1, 1);
        ASSERT_TRUE(grid->StartEditing());
        // The open editor is a line edit inside the grid's table.
        auto* editor = grid->GetGridWidget()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setText("7");
        // A QPointer clears itself when the table is deleted.
        const QPointer<QWidget> table = grid->GetGridWidget();

        // The click runs the handler, which ends grid and host.
        QTest::mouseClick(button, Qt::LeftButton);
        // The grid was deleted inside the handler.
        EXPECT_EQ(grid, nullptr);
        // Runs the calls queued during the click.
        EXPECT_TRUE(vell::test::WaitForPostedCalls());
        // The table is deleted in the end, after the handler returns.
        EXPECT_TRUE(vell::test::WaitUntil([&] { return table.isNull(); }));
    }
}

TEST(GXGridPrintTest, PagesRepeatTheTitleRowAndKeepEveryRow)
{
    // A cell store drawn without a grid window.
    vell::GridCellStore cells;
    cells.Resize(9, 2);
    cells.defaultRowHeight = 20;
    cells.defaultColWidth = 70;
    // Column 0 hidden, so the page holds two 70-pixel columns, 140 in all.
    cells.hiddenCols[0] = 1;
    // Row 5 is 50 pixels; the other rows use the 20 default.
    cells.rowHeights[5] = 50;
    cells.SetValue(0, 1, "Name");
    cells.SetValue(0, 2, "Value");
    for (ROWCOL r = 1; r <= 9; ++r) {
        cells.SetValue(r, 1, CString("row ") + CString(std::to_string(r)));
        cells.SetValue(r, 2, CString(std::to_string(r * 10)));
    }
    // 100 pixels hold the title row and 80 pixels of rows: rows 1-4, the tall row 5 with row 6, 7-9.
    EXPECT_EQ(vell::PageStarts(cells, 100), (std::vector<ROWCOL>{1, 5, 7}));
    // A page too short for any row still gives each row its own page.
    EXPECT_EQ(vell::PageStarts(cells, 1), (std::vector<ROWCOL>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
    vell::GridCellStore empty;
    // An empty store still gives one page starting at row 1.
    EXPECT_EQ(vell::PageStarts(empty, 100), (std::vector<ROWCOL>{1}));

    // Two 70-pixel columns fill the 140-pixel width.
    QImage page(140, 100, QImage::Format_ARGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    // Paints rows 5 to 6.
    vell::PaintPage(painter, cells, 5, 6);
    painter.end();
    // Compared with a stored image named "grid-printed-page".
    const auto result = vell::test::CheckScreenshot(page, QString::fromUtf8(vell::test::paths::QtScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "grid-printed-page", {48, 60});
    // A mismatch reports the checker's message.
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

// A right-aligned number wider than its cell shows its first digits and gives way at its end: the
// cell shows the same for numbers that differ only at the end, and tells apart those that differ
// at the start.
TEST(GXGridPaintTest, ATextTooLongForItsCellGivesWayAtItsEnd)
{
    // Paints one right-aligned value into a 60 x 20 cell and returns the image.
    const auto paint = [](const char* value) {
        const CString text(value);
        vell::CellLook look;
        // The look points at the local text; it is used only inside this call.
        look.value = &text;
        look.interior = RGB(255, 255, 255);
        // Right alignment is the case where a too-long text could lose its start.
        look.hAlign = DT_RIGHT;
        // Narrower than the long values below.
        QImage picture(60, 20, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        // Paints the cell into the 60 x 20 image.
        vell::PaintCell(painter, QRect(0, 0, 60, 20), look, false, false);
        painter.end();
        return picture;
    };
    // Differing only in the last digit, the two paint the same.
    EXPECT_EQ(paint("3.01029995664"), paint("3.01029995669")) << "the end gave way";
    // Differing in the first digit, the two paint differently.
    EXPECT_NE(paint("3.01029995664"), paint("9.01029995664")) << "the start shows";
    // A short text fits whole, so its last digit shows.
    EXPECT_NE(paint("3.01"), paint("3.02")) << "a text that fits shows whole";
}

// ---------------------------------------------------------------------------------------------
// Row heights and a larger font

// The application font half as large again as the one the rows were set for: a row 16 pixels high
// grows to hold its text whole (a bold line, two lines, the titles); a row whose text fits and a
// row of empty cells keep the height they were given.
TEST(GXGridFontTest, RowsGrowToHoldTheirTextInALargerFont)
{
    // Its destructor puts the application font back however the test ends, a failed ASSERT
    // included.
    struct RestoreFont {
        QFont font = QApplication::font();
        // Runs on scope exit.
        ~RestoreFont() { QApplication::setFont(font); }
    } restore;
    QFont larger = restore.font;
    // Half as large again as the starting font.
    larger.setPointSizeF(restore.font.pointSizeF() * 1.5);
    QApplication::setFont(larger);

    // A plain grid with no recording hooks.
    Host host;
    ASSERT_TRUE(host.CreateEx(0, "Host", "Grid", WS_OVERLAPPEDWINDOW, 0, 0, 420, 260, nullptr, 0));
    CGXGridWnd grid;
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 400, 240), &host, 7));
    grid.Initialize();
    grid.SetRowCount(4);
    grid.SetColCount(2);
    grid.SetColWidth(1, 2, 180);
    // Rows 0 to 4 start 16 pixels high; row 4 is then given 80.
    grid.SetRowHeight(0, 4, 16);
    // Row 4's 80 pixels already hold one line of larger text.
    grid.SetRowHeight(4, 4, 80);
    grid.SetValueRange(CGXRange(0, 1), "Name");
    grid.SetStyleRange(CGXRange(1, 1), CGXStyle().SetValue("Single Signal Laser").SetFont(CGXFont().SetBold(TRUE)));
    grid.SetValueRange(CGXRange(2, 2), "Samples\nReport in dBm");
    grid.SetValueRange(CGXRange(4, 1), "Sweep");
    host.ShowWindow(SW_SHOW);
    // The table measures its rows during this turn of the event loop.
    QApplication::processEvents();

    auto* table = static_cast<QTableView*>(grid.GetGridWidget());
    QFont bold = larger;
    bold.setBold(true);
    // A cell paints above the grid line under it, its text a pixel down from its top.
    const auto holds = [](int rowHeight, const QFont& font, const QString& text) {
        // The height the text needs when laid out from the top-left of a large box.
        const QRect needed = QFontMetrics(font).boundingRect(QRect(0, 0, 1000, 1000), Qt::AlignLeft | Qt::AlignTop, text);
        // One pixel for the grid line below, one for the text's top offset.
        return rowHeight - 1 >= 1 + needed.height();
    };
    EXPECT_TRUE(holds(table->rowHeight(0), bold, "Single Signal Laser")) << table->rowHeight(0);
    EXPECT_TRUE(holds(table->rowHeight(1), larger, "Samples\nReport in dBm")) << table->rowHeight(1);
    EXPECT_TRUE(holds(table->horizontalHeader()->height(), larger, "Name")) << table->horizontalHeader()->height();
    // Table row 2 is grid row 3, with only empty cells, so it keeps 16.
    EXPECT_EQ(table->rowHeight(2), 16);
    // Grid row 4's text fits in 80, so it keeps 80.
    EXPECT_EQ(table->rowHeight(3), 80);
    // The grid keeps the heights it was given; only the table shows more.
    EXPECT_EQ(grid.GetRowHeight(1), 16);

    // A text that comes later grows its row too; one that goes lets the row back to its height.
    grid.SetValueRange(CGXRange(3, 1), "Sweep");
    // Lets the row be measured again.
    QApplication::processEvents();
    // Grid row 3 grows to hold its new text.
    EXPECT_TRUE(holds(table->rowHeight(2), larger, "Sweep")) << table->rowHeight(2);
    // Clearing the only text in the row lets it go back.
    grid.SetValueRange(CGXRange(3, 1), "");
    QApplication::processEvents();
    // Back to the 16 pixels it was given.
    EXPECT_EQ(table->rowHeight(2), 16);
    host.DestroyWindow();
}

// ---------------------------------------------------------------------------------------------
// Screenshot: every cell kind, enabled, disabled and read-only

TEST(GXGridScreenshotTest, EveryCellKindAndState)
{
    // A fixed 430 x 210 window, so the screenshot has a set size.
    Host host;
    ASSERT_TRUE(host.CreateEx(0, "Host", "Grid", WS_OVERLAPPEDWINDOW, 0, 0, 430, 210, nullptr, 0));
    CGXGridWnd grid;
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 430, 210), &host, 1));
    grid.Initialize();
    // Locked while building, so the table gets all the changes at once at Redraw.
    grid.LockUpdate(TRUE);
    grid.SetRowCount(8);
    grid.SetColCount(4);
    // Column 0 hidden, so the row header is gone.
    grid.HideCols(0, 0);
    grid.SetRowHeight(0, 8, 20);
    grid.SetColWidth(1, 1, 110);
    grid.SetColWidth(2, 4, 100);
    // Titles of the four columns, in an 8-point font.
    const char* titles[] = {"Kind", "Enabled", "Disabled", "Read only"};
    for (ROWCOL c = 1; c <= 4; ++c)
        grid.SetStyleRange(CGXRange(0, c), CGXStyle().SetValue(titles[c - 1]).SetFont(CGXFont().SetSize(8)));
    struct Kind {
        const char* name;
        CGXStyle style;
    };
    // One row per cell kind, each with its control style.
    const std::vector<Kind> kinds = {
        {"Edit", CGXStyle().SetControl(GX_IDS_CTRL_EDIT).SetValue("1.25e-3").SetHorizontalAlignment(DT_RIGHT)},
        {"Static", CGXStyle().SetControl(GX_IDS_CTRL_STATIC).SetValue("fixed")},
        {"Edit + button", CGXStyle().SetControl(GX_IDS_CTRL_HOTSPOT).SetValue("in.dat")},
        {"Drop-down list",
         CGXStyle().SetControl(GX_IDS_CTRL_CBS_DROPDOWNLIST).SetChoiceList("Normal\nSweep\n").SetValue("Sweep")},
        {"Check box 3D", CGXStyle()
                             .SetControl(GX_IDS_CTRL_CHECKBOX3D)
                             .SetValue(1L)
                             .SetHorizontalAlignment(DT_CENTER)
                             .SetVerticalAlignment(DT_VCENTER)},
        {"Spin", CGXStyle().SetControl(GX_IDS_CTRL_SPINEDIT).SetValue(12L).SetHorizontalAlignment(DT_RIGHT)},
        {"Push button", CGXStyle().SetControl(GX_IDS_CTRL_PUSHBTN).SetValue("Run")},
        {"Wrapped text", CGXStyle().SetValue("two\nlines").SetWrapText(TRUE).SetAllowEnter(TRUE)},
    };
    // A grey dotted 1-pixel pen for the right border.
    const CGXPen dotted(PS_DOT, 1, RGB(100, 100, 100));
    // Row i + 1 holds kind i.
    for (size_t i = 0; i < kinds.size(); ++i) {
        const auto row = static_cast<ROWCOL>(i + 1);
        // Column 1 names the kind in bold; odd indexes are red, even ones green.
        grid.SetStyleRange(CGXRange(row, 1), CGXStyle()
                                                 .SetValue(kinds[i].name)
                                                 .SetReadOnly(TRUE)
                                                 .SetEnabled(FALSE)
                                                 .SetFont(CGXFont().SetBold(TRUE))
                                                 .SetTextColor(i % 2 ? RGB(255, 0, 0) : RGB(0, 100, 0)));
        // Columns 2 to 4 get the kind's style, a pale interior, italic text and the dotted border.
        grid.SetStyleRange(CGXRange(row, 2, row, 4),
                           CGXStyle(kinds[i].style)
                               .SetInterior(RGB(245, 245, 255))
                               .SetFont(CGXFont().SetItalic(TRUE))
                               .SetBorders(GX_BORDER_RIGHT, dotted));
        // Column 3 is disabled: button face behind grey text.
        grid.SetStyleRange(CGXRange(row, 3), CGXStyle()
                                                 .SetReadOnly(TRUE)
                                                 .SetEnabled(FALSE)
                                                 .SetInterior(GXSYSCOLOR(COLOR_BTNFACE))
                                                 .SetTextColor(GXSYSCOLOR(COLOR_GRAYTEXT)));
        // Column 4 is read-only on a button face background.
        grid.SetStyleRange(CGXRange(row, 4),
                           CGXStyle().SetReadOnly(TRUE).SetInterior(GXSYSCOLOR(COLOR_BTNFACE)));
    }
    // The wrapped text row is 32 pixels high, room for two lines.
    grid.SetRowHeight(8, 8, 32);
    // Unlocked, then redrawn once with everything built.
    grid.LockUpdate(FALSE);
    grid.Redraw();
    // The current cell is the one drop-down list that shows its button.
    grid.SetCurrentCell(4, 2);
    // Shown after the layout is complete.
    host.ShowWindow(SW_SHOW);
    QApplication::processEvents();

    // Grid coordinates match the host's, since the grid sits at its origin.
    const QImage picture = vell::test::GrabWidget(*host.GetWidget());
    // The invalid colour is absent and the interior colour fills the edit cells.
    const QRect cell = grid.CalcRectFromRowCol(2, 2).Width() > 0
                         ? QRect(grid.CalcRectFromRowCol(2, 2).left, grid.CalcRectFromRowCol(2, 2).top, 4, 4)
                         : QRect();
    // A cell with no width yields an empty rectangle and stops the test.
    ASSERT_FALSE(cell.isEmpty());
    // Three pixels in from the top-left of (2, 2), the pale interior shows.
    EXPECT_EQ(picture.pixelColor(cell.center() + QPoint(2, 2)), QColor(245, 245, 255));
    // Compared with a stored image named "grid-cell-kinds".
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::QtScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "grid-cell-kinds", {48, 400});
    // A mismatch reports the checker's message.
    EXPECT_TRUE(result.matches) << result.message.toStdString();
    host.DestroyWindow();
}

} // namespace

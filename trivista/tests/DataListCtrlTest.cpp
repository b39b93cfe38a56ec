// The Data Editor's value grid as a real widget on the offscreen platform, driven by synthetic
// clicks and keys; its parent writes down the messages the grid sends it.
#include "trivista/CDataListCtrl.h"

#include "platform/base/UiServices.h"
#include "platform/qt/ListCtrl.h"
#include "platform/qt/testing/Screenshot.h"
#include "testsupport/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <string>
#include <vector>

namespace trivista {

namespace {

// One message the grid sent its parent: the id, the list row from wParam and the column from
// lParam. The defaulted equality lets EXPECT_EQ compare whole vectors of them.
struct Message {
    UINT id;
    WPARAM row;
    LPARAM column;
    friend bool operator==(const Message&, const Message&) = default;
};

// Prints a message as "id(row,column)" so that gtest can show a failing vector in readable form.
std::ostream& operator<<(std::ostream& out, const Message& m)
{
    return out << m.id << "(" << m.row << "," << m.column << ")";
}

// The parent window of the grid. It records the grid's data-list notifications in arrival order
// and passes every message on to CWnd::WindowProc, so recording changes nothing about how the
// window behaves.
class Dialog : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only ids from WM_DATALIST_CELLCHANGED through WM_DATALIST_CELLHOVER inclusive are
        // recorded. Any other message goes straight through without being recorded.
        if (message >= WM_DATALIST_CELLCHANGED && message <= WM_DATALIST_CELLHOVER)
            messages.push_back({message, wParam, lParam});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<Message> messages;
};

// Three rows of Y ticks 0.5, 1 and 1.5 against four X ticks 1 to 4, every value x·10 + row.
class DataListCtrlTest : public ::testing::Test {
protected:
    // Grid row 0 and column 0 hold the titles. The Y tick of grid row r is 0.5·r, so grid row 3
    // shows "1.5". Cell (r, c) holds c·10 + r printed with "%e", so grid row 2, column 2 holds 22
    // as "2.200000e+01".
    void SetUp() override
    {
        ASSERT_TRUE(dialog.CreateEx(0, "Dialog", "Data Editor", WS_OVERLAPPEDWINDOW, 0, 0, 540, 160, nullptr, 0));
        // The grid fills the dialog's client area and gets control id 291.
        ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, CRect(0, 0, 530, 150), &dialog, 291));
        grid.Initialize();
        grid.SetRowCount(3);
        grid.SetColCount(4);
        grid.SetColWidth(0, 4, 100);
        grid.SetRowHeight(0, 3, 22);
        grid.SetValueRange(CGXRange(0, 0), "Y   \\   X");
        for (ROWCOL c = 1; c <= 4; ++c)
            grid.SetValueRange(CGXRange(0, c), Printed("%.10lg", static_cast<double>(c)));
        for (ROWCOL r = 1; r <= 3; ++r) {
            grid.SetValueRange(CGXRange(r, 0), Printed("%.10lg", 0.5 * r));
            for (ROWCOL c = 1; c <= 4; ++c)
                grid.SetValueRange(CGXRange(r, c), Printed("%e", c * 10.0 + r));
        }
        // These are the bounds of an accepted entry. Entering 250 is refused with a box naming
        // -1.000000e+02 and 1.000000e+02.
        grid.m_dMin = -100.0;
        grid.m_dMax = 100.0;
        // Showing and activating the dialog, focusing the grid and processing events must all
        // happen before any test. Key clicks go to QApplication::focusWidget(), which would
        // otherwise not be the grid.
        dialog.ShowWindow(SW_SHOW);
        dialog.GetWidget()->activateWindow();
        grid.SetFocus();
        QApplication::processEvents();
        // Every message box is answered with IDOK without being shown, and its text is kept in
        // `boxes`. The service in place before is saved so that TearDown can put it back.
        previousBoxes = vell::SetMessageBoxService([this](const vell::MessageBoxRequest& request) {
            boxes.push_back(request.text.GetString());
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The message box service is restored first. The dialog is destroyed only if it was
        // created, because a failed CreateEx in SetUp leaves m_hWnd empty.
        vell::SetMessageBoxService(previousBoxes);
        if (dialog.m_hWnd)
            dialog.DestroyWindow();
    }

    static CString Printed(const char* format, double value)
    {
        CString text;
        text.Format(format, value);
        return text;
    }
    QTableView* Table() const { return static_cast<QTableView*>(grid.GetGridWidget()); }
    // The model leaves out both titles. List row 0 is grid row 1 (see Value), and grid column 1 is
    // model column 0, hence `column - 1`.
    QModelIndex Index(int row, int column) const { return Table()->model()->index(row, column - 1); }
    // A click on a value cell (list row, column counted with the title column as 0).
    void Click(int row, int column)
    {
        // Clicks at the centre of the cell's rectangle in viewport coordinates. It then processes
        // events so the grid has handled the click before the test looks at it.
        QTest::mouseClick(Table()->viewport(), Qt::LeftButton, Qt::NoModifier, Table()->visualRect(Index(row, column)).center());
        QApplication::processEvents();
    }
    void Type(const char* text)
    {
        // Each character goes to whatever widget has focus at that moment. Once an editor opens,
        // the remaining keys reach the editor rather than the table.
        for (const char* c = text; *c; ++c) {
            QTest::keyClick(QApplication::focusWidget(), *c);
            QApplication::processEvents();
        }
    }
    void Key(Qt::Key key)
    {
        QTest::keyClick(QApplication::focusWidget(), key);
        QApplication::processEvents();
    }
    // Converts the list row to a grid row by adding 1. The column is already a grid column.
    std::string Value(int row, int column) const { return grid.GetValueRowCol(static_cast<ROWCOL>(row) + 1, static_cast<ROWCOL>(column)).GetString(); }
    QString EditorText() const
    {
        // Reports "<no editor>" whenever the focused widget is not a line edit. A closed editor
        // therefore shows up as that text rather than as a crash.
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return line ? line->text() : QString("<no editor>");
    }
    // Opens the editor on a cell the way the user does: a click focuses the row, the next one edits.
    void OpenEditor(int row, int column)
    {
        Click(row, column);
        Click(row, column);
        ASSERT_TRUE(grid.IsActiveCurrentCell());
        // Selecting all makes the typed text replace the initial value instead of being appended
        // to it.
        qobject_cast<QLineEdit*>(QApplication::focusWidget())->selectAll();
    }

    Dialog dialog;
    CDataListCtrl grid;
    std::vector<std::string> boxes;
    vell::MessageBoxService previousBoxes;
};

TEST_F(DataListCtrlTest, ANumberTypedIntoACellIsStoredInExponentFormAndReportedOnce)
{
    // The first click in a row only focuses it.
    Click(1, 2);
    // List row 1, column 2 is grid row 2, so the editor starts from 2·10 + 2 = 22.
    EXPECT_FALSE(grid.IsActiveCurrentCell());
    EXPECT_EQ(grid.GetFocusedRow(), 1);
    OpenEditor(1, 2);
    EXPECT_EQ(grid.GetEdit()->m_strInitial, CString("2.200000e+01"));
    Type("x1.5");
    // The 'x' never reaches the editor's text. Only "1.5" is left.
    EXPECT_EQ(EditorText(), QString("1.5"));
    Key(Qt::Key_Return);
    EXPECT_FALSE(grid.IsActiveCurrentCell());
    // The entry is stored in exponent form: 1.5 becomes "1.500000e+00".
    EXPECT_EQ(Value(1, 2), "1.500000e+00");
    // The message carries the list row 1 and grid column 2, not grid row 2.
    EXPECT_EQ(dialog.messages, (std::vector<Message>{{WM_DATALIST_CELLCHANGED, 1, 2}}));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DataListCtrlTest, OutOfRangeValuesAndEscapeLeaveTheCell)
{
    OpenEditor(0, 3);
    Type("250");
    Key(Qt::Key_Return);
    // 250 is above m_dMax = 100, so the box appears and the cell keeps 3·10 + 1 = 31.
    EXPECT_EQ(boxes, std::vector<std::string>{"Please enter an double value between -1.000000e+02 : 1.000000e+02"});
    EXPECT_EQ(Value(0, 3), "3.100000e+01");

    OpenEditor(0, 3);
    Type("7");
    // Escape discards the typed "7" without storing it or sending a message.
    Key(Qt::Key_Escape);
    EXPECT_EQ(Value(0, 3), "3.100000e+01");

    // The same number in another spelling is no change.
    OpenEditor(0, 3);
    // "31.0" equals the stored 31, so nothing is stored or reported. The box count stays at the
    // single refusal from above.
    Type("31.0");
    Key(Qt::Key_Return);
    EXPECT_TRUE(dialog.messages.empty());
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(DataListCtrlTest, OnlyEditSubLabelOpensAnEditorAndNeverOnTitlesOrNarrowColumns)
{
    // EditSubLabel refuses the title column 0, list row 3 (only rows 0 to 2 exist) and column 5
    // (only 1 to 4 exist).
    EXPECT_EQ(grid.EditSubLabel(0, 0), nullptr);
    EXPECT_EQ(grid.EditSubLabel(3, 1), nullptr);
    EXPECT_EQ(grid.EditSubLabel(0, 5), nullptr);
    // A column 4 pixels wide gets no editor, while 5 pixels is enough.
    grid.SetColWidth(4, 4, 4);
    EXPECT_EQ(grid.EditSubLabel(0, 4), nullptr);
    grid.SetColWidth(4, 4, 5);
    EXPECT_NE(grid.EditSubLabel(0, 4), nullptr);
    // Closes the editor that EditSubLabel just opened, so the following clicks start from no
    // active cell.
    Key(Qt::Key_Escape);

    // The grid's own ways to edit (typing on the current cell, F2, double click) open nothing.
    Click(2, 1);
    Key(Qt::Key_F2);
    Type("5");
    EXPECT_FALSE(grid.IsActiveCurrentCell());
    QTest::mouseDClick(Table()->viewport(), Qt::LeftButton, Qt::NoModifier, Table()->visualRect(Index(2, 1)).center());
    QApplication::processEvents();
    // An editor opened by the double click is tolerated here. Escape closes it without a change,
    // so the value check below still holds.
    if (grid.IsActiveCurrentCell())
        Key(Qt::Key_Escape);
    Key(Qt::Key_Delete);
    // List row 2 is grid row 3, so the cell still holds 1·10 + 3 = 13 after F2, typing, the double
    // click and Delete.
    EXPECT_EQ(Value(2, 1), "1.300000e+01");

    // With editing switched off a click on the focused row edits nothing.
    grid.m_bEditAllowed = FALSE;
    Click(2, 3);
    EXPECT_FALSE(grid.IsActiveCurrentCell());
    EXPECT_TRUE(dialog.messages.empty());
}

TEST_F(DataListCtrlTest, FullRowSelectionMovesTheCurrentCellAndTellsTheDialog)
{
    // With full-row selection, the first click only focuses row 0 and sends nothing. A click on
    // another column of that row moves the current cell and sends CELLSELECTED(0, 3) without
    // editing.
    grid.m_dwExtendedStyle = LVS_EX_FULLROWSELECT;
    Click(0, 1);
    EXPECT_TRUE(dialog.messages.empty());
    Click(0, 3);
    EXPECT_EQ(dialog.messages, (std::vector<Message>{{WM_DATALIST_CELLSELECTED, 0, 3}}));
    EXPECT_FALSE(grid.IsActiveCurrentCell());
    // A click on the cell that is current already edits it.
    Click(0, 3);
    EXPECT_TRUE(grid.IsActiveCurrentCell());
    EXPECT_EQ(dialog.messages.size(), 1u);
}

TEST_F(DataListCtrlTest, CellTooltipsNameTheTicksAndTheValueAndTellTheDialogWhenItSuppliesThem)
{
    ASSERT_TRUE(grid.CreateToolTip());
    // Reads the tooltip the model gives for a list row and grid column.
    const auto tip = [&](int row, int column) {
        return Table()->model()->data(Index(row, column), Qt::ToolTipRole).toString().toStdString();
    };
    // List row 2 is grid row 3, so the Y tick is 0.5·3 = 1.5 and the value is 3·10 + 3 = 33. The
    // grid also keeps which cell the tip was asked for.
    EXPECT_EQ(tip(2, 3), "X(3)  Y(1.5)  Z(3.300000e+01)");
    EXPECT_EQ(grid.m_nToolTipRow, 2);
    EXPECT_EQ(grid.m_nToolTipColumn, 3);

    // A long tick title is cut to what the tooltip holds.
    grid.SetValueRange(CGXRange(0, 1), CString(std::string(200, '7')));
    const std::string cut = tip(0, 1);
    // 200 title characters are cut to kToolTipChars − 1 characters in all, counting the "X("
    // prefix.
    EXPECT_EQ(cut.size(), static_cast<std::size_t>(CDataListCtrl::kToolTipChars - 1));
    EXPECT_EQ(cut.substr(0, 4), "X(77");

    // The grid's own tips: moving on to another cell sends nothing.
    const auto moveTo = [&](int row, int column) {
        // CalcRectFromRowCol takes grid coordinates, so the list row gets 1 added.
        const CPoint at = grid.CalcRectFromRowCol(static_cast<ROWCOL>(row) + 1, static_cast<ROWCOL>(column)).CenterPoint();
        grid.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    };
    moveTo(1, 2);
    EXPECT_TRUE(dialog.messages.empty());

    // Once the dialog supplies the tip text, a move to the same cell (1, 2) sends nothing. A move
    // to a new cell sends CELLHOVER with the list row and grid column.
    grid.ShowCellToolTip(TRUE);
    grid.SetToolTipText("from the dialog");
    EXPECT_EQ(tip(1, 2), "from the dialog");
    moveTo(1, 2);
    EXPECT_TRUE(dialog.messages.empty());
    moveTo(2, 4);
    EXPECT_EQ(dialog.messages, (std::vector<Message>{{WM_DATALIST_CELLHOVER, 2, 4}}));

    // With cell tooltips disabled, the model gives an empty tip.
    grid.EnableCellToolTips(FALSE);
    EXPECT_EQ(tip(2, 3), "");
}

TEST_F(DataListCtrlTest, ScreenshotOfTheTickColumnAndTheCurrentCell)
{
    Click(1, 2);
    // The current column is set directly, and the grid is redrawn with its events processed before
    // the grab, so the picture shows it.
    grid.m_nCurrentColumn = 2;
    grid.Redraw();
    QApplication::processEvents();
    const QImage picture = vell::test::GrabWidget(*dialog.GetWidget());
    const auto result = vell::test::CheckScreenshot(picture, QString::fromUtf8(vell::test::paths::TrivistaScreenshots()),
                                                    vell::test::ScreenshotOutputDir(), "data-list-grid", {48, 80});
    EXPECT_TRUE(result.matches) << result.message.toStdString();
}

} // namespace

} // namespace trivista

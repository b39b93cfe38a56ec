// The Data Editor on the offscreen platform, opened by a data set on a real data object: the fill
// order and its steps from the event loop, typed values previewed and stored on "Save Data", Exit's
// question, cell selection, CloseEditor and deletion during a fill, and the window's layout.
#include "trivista/tests/Fixture.h"

#include "trivista/CDataListCtrl.h"
#include "trivista/CUID_DataEditorDlg.h"
#include "platform/base/ScriptedMessageBoxes.h"
#include "platform/com/Bstr.h"
#include "platform/qt/Button.h"
#include "platform/qt/ListCtrl.h"
#include "platform/qt/NonClient.h"
#include "platform/qt/testing/Screenshot.h"
#include "platform/qt/testing/UserInput.h"
#include "platform/qt/testing/Wait.h"
#include "testsupport/ManualClock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <chrono>
#include <cmath>
#include <functional>

namespace trivista {

using namespace trivista_test;

namespace {

class DataEditorTest : public SetFixture {
protected:
    ~DataEditorTest() override { list.RemoveAll(); }

    static QTableView* Table(CDataListCtrl& grid) { return static_cast<QTableView*>(grid.GetGridWidget()); }

    static void Click(CDataListCtrl& grid, int row, int column)
    {
        QTableView* table = Table(grid);
        const QModelIndex index = table->model()->index(row, column - 1);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(index).center());
        QApplication::processEvents();
    }

    // Types `text` into the value cell (grid row counted from 1) through the grid's in-place edit.
    static void Type(CDataListCtrl& grid, int row, int column, const char* text)
    {
        // Full-row selection: a click on another row focuses it, one on another cell of the
        // focused row selects that cell, one on the selected cell edits it.
        for (int i = 0; i < 3 && !grid.IsActiveCurrentCell(); ++i)
            Click(grid, row, column);
        ASSERT_TRUE(grid.IsActiveCurrentCell());
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents();
    }

    // Runs the event loop until the editor's fill ended.
    static void WaitForFill(CUID_DataEditorDlg& editor)
    {
        ASSERT_TRUE(vell::test::WaitUntil([&] { return !editor.IsFilling(); }, 60000));
    }

    CUID_DataEditorDlg& Open(CGD_GraphObject* set)
    {
        EXPECT_TRUE(set->EditData());
        return *set->m_pDataEditor;
    }

    // Opens the editor and lets one step of its fill run.
    CUID_DataEditorDlg* OpenMidFill(CGD_GraphObject* set)
    {
        CUID_DataEditorDlg& editor = Open(set);
        QApplication::processEvents();
        EXPECT_TRUE(editor.IsFilling());
        return editor.IsFilling() ? &editor : nullptr;
    }

    // Each read of the clock takes a millisecond, so every step of a fill ends after the same number
    // of cells, whatever the machine's speed: a few thousand cells take several steps.
    static void StepByCells(vell::test::ManualClock& clock) { clock.AdvanceOnEachRead(std::chrono::milliseconds(1)); }

    static CString Text(CWnd& window, int id)
    {
        CString text;
        window.GetDlgItemText(id, text);
        return text;
    }

    static bool Enabled(CWnd& window, int id) { return window.GetDlgItem(id)->IsWindowEnabled() != FALSE; }

    vell::ScriptedMessageBoxes boxes;
};

TEST_F(DataEditorTest, TheLastYTickIsOnTopAndEachRowListsItsValuesAcrossTheXTicks)
{
    // Three columns, two rows: storage order 0..5 runs down each column.
    DataObject data(3, 2, [](int ix, int iy) { return 2.0 * ix + iy; }, [](int i) { return 0.25 * i; },
                    [](int i) { return 10.0 + i; });
    ASSERT_EQ(data.p->put_Name(vell::Bstr("Grid").Get()), S_OK);
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    CUID_DataEditorDlg& editor = Open(set);
    EXPECT_EQ(editor.m_pGraphObject, set);
    EXPECT_EQ(editor.m_pHost, &host);
    EXPECT_EQ(Text(editor, CUID_DataEditorDlg::IDC_TITLE), "Grid -  2 x 3");
    // The fill runs from the event loop: meanwhile the controls wait and the progress shows.
    EXPECT_TRUE(editor.IsFilling());
    EXPECT_FALSE(Enabled(editor, IDOK));
    EXPECT_FALSE(Enabled(editor, CUID_DataEditorDlg::IDC_GRID));
    EXPECT_TRUE(editor.GetDlgItem(CUID_DataEditorDlg::IDC_LOADING)->IsWindowVisible());
    EXPECT_EQ(Text(editor, CUID_DataEditorDlg::IDC_LOADING), "Loading data...");
    WaitForFill(editor);

    CDataListCtrl& grid = editor.m_ListCtrl;
    ASSERT_EQ(grid.GetRowCount(), 2u);
    ASSERT_EQ(grid.GetColCount(), 3u);
    const char* expected[3][4] = {
        {"Y   \\   X", "0", "0.25", "0.5"},
        {"11", "1.000000e+00", "3.000000e+00", "5.000000e+00"},
        {"10", "0.000000e+00", "2.000000e+00", "4.000000e+00"},
    };
    for (ROWCOL r = 0; r < 3; ++r) {
        for (ROWCOL c = 0; c < 4; ++c)
            EXPECT_STREQ(grid.GetValueRowCol(r, c), expected[r][c]) << r << "," << c;
    }
    // The corner title is drawn where the tick titles meet: its letters are the dark pixels there.
    auto* corner = Table(grid)->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(corner, nullptr);
    const QImage cornerPicture = corner->grab().toImage();
    int letterPixels = 0;
    for (int y = 0; y < cornerPicture.height(); ++y) {
        for (int x = 0; x < cornerPicture.width(); ++x)
            letterPixels += qGray(cornerPicture.pixel(x, y)) < 100 ? 1 : 0;
    }
    EXPECT_GE(letterPixels, 20) << "the corner is " << cornerPicture.width() << " x " << cornerPicture.height();
    EXPECT_GE(grid.GetColWidth(0), 60);
    EXPECT_GE(grid.GetColWidth(1), 90);
    EXPECT_EQ(grid.GetColWidth(3), grid.GetColWidth(1));
    EXPECT_EQ(grid.m_dMin, 0.0);
    EXPECT_EQ(grid.m_dMax, 5.0);
    EXPECT_TRUE(Enabled(editor, IDOK));
    EXPECT_TRUE(Enabled(editor, CUID_DataEditorDlg::IDC_GRID));
    EXPECT_FALSE(editor.GetDlgItem(CUID_DataEditorDlg::IDC_LOADING)->IsWindowVisible());
    EXPECT_FALSE(editor.GetDlgItem(CUID_DataEditorDlg::IDC_PROGRESS)->IsWindowVisible());
    EXPECT_EQ(editor.IsDlgButtonChecked(CUID_DataEditorDlg::IDC_SHOW_TOOLTIPS), static_cast<UINT>(BST_CHECKED));

    // Reading a cell: the top row is the last Y tick; the titles and cells past the values are none.
    double x = 0;
    double y = 0;
    double value = 0;
    ASSERT_TRUE(editor.GetCell(0, 2, x, y, value));
    EXPECT_EQ(x, 0.25);
    EXPECT_EQ(y, 11.0);
    EXPECT_EQ(value, 3.0);
    for (const auto& [row, column] : {std::pair{0, 0}, {-1, 1}, {2, 1}, {0, 4}, {1, -1}})
        EXPECT_FALSE(editor.GetCell(row, column, x, y, value)) << row << "," << column;
}

TEST_F(DataEditorTest, TypedValuesArePreviewedAndSavedInOrderAndCellsOutsideTheValuesAreIgnored)
{
    DataObject data(4, 3, {}, [](int i) { return 10.0 * i; }, [](int i) { return 0.5 * i; });
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    CUID_DataEditorDlg& editor = Open(set);
    WaitForFill(editor);
    CDataListCtrl& grid = editor.m_ListCtrl;

    // The middle row (grid row 2) is Y tick 0.5; column 3 is X tick 20.
    log.clear();
    Type(grid, 1, 3, "15");
    EXPECT_EQ(Matching(log, "2D SetPixel2"), std::vector<std::string>{"2D SetPixel2 (20,0.5,15) surface 1"});
    ASSERT_EQ(editor.m_EditedValues.size(), 1u);
    Type(grid, 1, 3, "16");
    ASSERT_EQ(editor.m_EditedValues.size(), 2u);
    EXPECT_EQ(editor.m_EditedValues[1].value, 16.0);

    // A value outside the range is refused by the grid: no edit is pending for it.
    Type(grid, 2, 1, "99999");
    EXPECT_EQ(editor.m_EditedValues.size(), 2u);
    ASSERT_EQ(boxes.Texts().size(), 1u);

    // Change messages for cells outside the values change nothing.
    log.clear();
    for (const auto& [row, column] : {std::pair{0, 0}, {3, 1}, {-1, 2}, {1, 5}})
        editor.SendMessage(WM_DATALIST_CELLCHANGED, static_cast<WPARAM>(row), static_cast<LPARAM>(column));
    EXPECT_EQ(editor.m_EditedValues.size(), 2u);
    EXPECT_TRUE(Matching(log, "2D SetPixel").empty());

    double cell = 0.0;
    ASSERT_EQ(data.p->get_DataCell(1, 2, &cell), S_OK);
    EXPECT_EQ(cell, 2001.0);
    editor.SendDlgItemMessage(IDOK, BM_CLICK);
    EXPECT_TRUE(editor.m_EditedValues.empty());
    ASSERT_EQ(data.p->get_DataCell(1, 2, &cell), S_OK);
    EXPECT_EQ(cell, 16.0);
    // The cell puts kept the arrays, and so the editor, which stays open.
    EXPECT_EQ(set->m_pDataEditor.get(), &editor);
    EXPECT_TRUE(editor.IsWindowVisible());
}

TEST_F(DataEditorTest, SelectingACellAsksTheHostForItsTipAndMarksItInTheSwatchColour)
{
    DataObject data(4, 3, {}, [](int i) { return 10.0 * i; }, [](int i) { return 0.5 * i; });
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    CUID_DataEditorDlg& editor = Open(set);
    WaitForFill(editor);
    EXPECT_EQ(editor.m_ColorStatic.GetColor(), RGB(0, 0, 0));
    editor.m_ColorStatic.SetColor(RGB(0, 0, 255));
    host.cellTip = "tip";
    log.clear();
    // The bottom row is Y tick 0; column 2 is X tick 10.
    Click(editor.m_ListCtrl, 2, 2);
    Click(editor.m_ListCtrl, 2, 2);
    EXPECT_EQ(Matching(log, "host FireDataCellMouseOver"),
              std::vector<std::string>{"host FireDataCellMouseOver 10 0 1000 1"});
    EXPECT_EQ(Matching(log, "2D SetPixel "), std::vector<std::string>{"2D SetPixel (10,0) colour 16711680"});
    EXPECT_EQ(set->m_bCellMarked, 1);

    // Exit removes the marking and hides the editor; the next request shows it again as it was.
    editor.SendDlgItemMessage(IDCANCEL, BM_CLICK);
    EXPECT_EQ(set->m_bCellMarked, 0);
    EXPECT_FALSE(editor.IsWindowVisible());
    EXPECT_FALSE(set->EditData());
    EXPECT_EQ(set->m_pDataEditor.get(), &editor);
    EXPECT_TRUE(editor.IsWindowVisible());
    EXPECT_STREQ(editor.m_ListCtrl.GetValueRowCol(3, 2), "1.000000e+03");

    // The set's tool-tip switch reaches the grid; new Data closes and deletes the editor.
    set->EnableCellToolTip(TRUE);
    EXPECT_TRUE(editor.m_ListCtrl.m_bContainerToolTips);
    set->EnableCellToolTip(FALSE);
    EXPECT_FALSE(editor.m_ListCtrl.m_bContainerToolTips);
    // The "Show ToolTips" box switches the grid's tool tips.
    editor.SendDlgItemMessage(CUID_DataEditorDlg::IDC_SHOW_TOOLTIPS, BM_CLICK);
    EXPECT_FALSE(editor.m_bShowToolTips);
    EXPECT_FALSE(editor.m_ListCtrl.m_bCellToolTips);
    editor.SendDlgItemMessage(CUID_DataEditorDlg::IDC_SHOW_TOOLTIPS, BM_CLICK);
    EXPECT_TRUE(editor.m_ListCtrl.m_bCellToolTips);
    data.Fill(5, 5);
    EXPECT_EQ(set->m_pDataEditor, nullptr);
}

TEST_F(DataEditorTest, ExitWithPendingEditsAsksEachTimeAndNoKeepsThem)
{
    DataObject data(3, 3);
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    CUID_DataEditorDlg& editor = Open(set);
    WaitForFill(editor);
    Type(editor.m_ListCtrl, 1, 1, "5");
    ASSERT_EQ(editor.m_EditedValues.size(), 1u);

    boxes.Answer(IDNO);
    editor.SendDlgItemMessage(IDCANCEL, BM_CLICK);
    EXPECT_FALSE(editor.IsWindowVisible());
    EXPECT_EQ(editor.m_EditedValues.size(), 1u);
    set->EditData();
    boxes.Answer(IDYES);
    editor.SendDlgItemMessage(IDCANCEL, BM_CLICK);
    const std::vector<CString> asked(2, "Data is changed. Do you want to save new values?");
    EXPECT_EQ(boxes.Texts(), asked);
    EXPECT_TRUE(editor.m_EditedValues.empty());
    double cell = 0.0;
    ASSERT_EQ(data.p->get_DataCell(1, 0, &cell), S_OK);
    EXPECT_EQ(cell, 5.0);

    // Nothing pending: no question.
    set->EditData();
    editor.SendDlgItemMessage(IDCANCEL, BM_CLICK);
    EXPECT_EQ(boxes.Texts().size(), 2u);
}

TEST_F(DataEditorTest, ExitDuringALargeFillHidesTheEditorAndTheFillCompletes)
{
    vell::test::ManualClock clock;
    StepByCells(clock);
    DataObject data(100, 40);
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    CUID_DataEditorDlg& editor = Open(set);
    ASSERT_TRUE(editor.IsFilling());
    editor.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_FALSE(editor.IsWindowVisible());
    EXPECT_TRUE(editor.IsFilling());
    WaitForFill(editor);
    EXPECT_FALSE(set->EditData());
    EXPECT_TRUE(editor.IsWindowVisible());
    EXPECT_STREQ(editor.m_ListCtrl.GetValueRowCol(40, 100), "9.900000e+04");
    EXPECT_STREQ(editor.m_ListCtrl.GetValueRowCol(1, 1), "3.900000e+01");
    EXPECT_TRUE(Enabled(editor, IDOK));
}

TEST_F(DataEditorTest, CloseEditorDuringALargeFillStopsItAndTheEditorCanGoAtOnce)
{
    vell::test::ManualClock clock;
    StepByCells(clock);
    DataObject data(100, 40);
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    CUID_DataEditorDlg* editor = OpenMidFill(set);
    ASSERT_NE(editor, nullptr);
    const int firstStep = editor->m_Progress.GetPos();
    EXPECT_GT(firstStep, 0);
    // A step ends when its time is up: the next fills as many cells again.
    QApplication::processEvents();
    EXPECT_EQ(editor->m_Progress.GetPos(), 2 * firstStep);
    ASSERT_TRUE(editor->IsFilling());
    vell::test::SavePicture(vell::test::GrabWidget(*editor->GetWidget()), "trivista_data_editor_filling.png");
    editor->CloseEditor();
    EXPECT_FALSE(editor->IsFilling());
    EXPECT_FALSE(editor->HasWindow());

    // New Data during a fill: the set closes and deletes the editor; the loop then runs on.
    ASSERT_TRUE(Open(set).IsFilling());
    data.Fill(4, 4);
    EXPECT_EQ(set->m_pDataEditor, nullptr);
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    EXPECT_TRUE(set->EditData());
    WaitForFill(*set->m_pDataEditor);
    EXPECT_EQ(set->m_pDataEditor->m_ListCtrl.GetRowCount(), 4u);
}

TEST_F(DataEditorTest, TheLayoutFollowsTheSizeDownToItsMinimum)
{
    DataObject data(12, 8, [](int ix, int iy) { return std::sin(ix * 0.5) * std::cos(iy * 0.7); },
                    [](int i) { return 0.1 * i; }, [](int i) { return 2.0 * i; });
    ASSERT_EQ(data.p->put_Name(vell::Bstr("Waves").Get()), S_OK);
    CGD_GraphObject* set = list.Add(data.unknown());
    ASSERT_NE(set, nullptr);
    CUID_DataEditorDlg& editor = Open(set);
    WaitForFill(editor);

    editor.SetWindowPos(nullptr, 0, 0, 640, 360, SWP_NOZORDER | SWP_NOMOVE);
    QApplication::processEvents();
    CRect client;
    editor.GetClientRect(&client);
    const auto placed = [&](int id) {
        CRect rect;
        editor.GetDlgItem(id)->GetWindowRect(&rect);
        editor.ScreenToClient(&rect);
        return rect;
    };
    const int cx = client.Width();
    const int cy = client.Height();
    EXPECT_EQ(placed(CUID_DataEditorDlg::IDC_GRID), CRect(5, 20, cx, 20 + cy - 80));
    EXPECT_EQ(placed(IDOK), CRect(5, cy - 40, 85, cy - 16));
    EXPECT_EQ(placed(IDCANCEL), CRect(92, cy - 40, 172, cy - 16));
    EXPECT_EQ(placed(CUID_DataEditorDlg::IDC_COLOR), CRect(cx - 40, cy - 50, cx - 8, cy - 18));
    EXPECT_EQ(placed(CUID_DataEditorDlg::IDC_SHOW_TOOLTIPS), CRect(cx - 195, cy - 45, cx - 85, cy - 21));
    vell::test::SavePicture(vell::test::GrabWidget(*editor.GetWidget()), "trivista_data_editor.png");

    editor.SetWindowPos(nullptr, 0, 0, 150, 90, SWP_NOZORDER | SWP_NOMOVE);
    QApplication::processEvents();
    CRect window;
    editor.GetWindowRect(&window);
    EXPECT_GE(window.Width(), CUID_DataEditorDlg::kMinWidth);
    EXPECT_GE(window.Height(), CUID_DataEditorDlg::kMinHeight);
    MINMAXINFO limits{};
    editor.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    EXPECT_EQ(limits.ptMinTrackSize.x, CUID_DataEditorDlg::kMinWidth);
    EXPECT_EQ(limits.ptMinTrackSize.y, CUID_DataEditorDlg::kMinHeight);
}

// The editor ended while a typed value still sits in the cell's open editor, by each of the user's
// doors. A click's press and release come in one go, as a quick hand or a scripted click gives
// them, so nothing runs between them; after each door the event loop runs what was queued.
TEST_F(DataEditorTest, AValueStillBeingTypedMeetsEachWayOfLeavingTheEditor)
{
    // A click on a button of the editor, press and release together.
    const auto click = [](CUID_DataEditorDlg& editor, UINT id) {
        QWidget* button = vell::test::ControlWidgetOf(editor, id);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(vell::test::TopLevel(*button), Qt::LeftButton, Qt::NoModifier,
                          vell::test::InTopLevel(*button, button->rect().center()));
    };
    // The key where the keyboard's input goes.
    const auto key = [](CUID_DataEditorDlg& editor, Qt::Key k) {
        QTest::keyClick(vell::test::TopLevel(*editor.GetWidget()), k);
    };
    enum class Fate { Stored, Pending, Dropped };
    struct Door {
        const char* name;
        std::function<void(CUID_DataEditorDlg&)> leave;
        int answer; // to "Data is changed...", when asked
        bool asked;
        Fate fate;
        bool open; // the editor still shows
    };
    const std::vector<Door> doors{
        // "Save Data" takes the focus, which ends the edit first; the editor stays.
        {"Save Data", [&](CUID_DataEditorDlg& e) { click(e, IDOK); }, IDNO, false, Fate::Stored, true},
        // "Exit" ends the edit first, so the typed value is a pending edit when it asks.
        {"Exit, Yes", [&](CUID_DataEditorDlg& e) { click(e, IDCANCEL); }, IDYES, true, Fate::Stored, false},
        {"Exit, No", [&](CUID_DataEditorDlg& e) { click(e, IDCANCEL); }, IDNO, true, Fate::Pending, false},
        // The close box is Exit without a click in the window: nothing is pending when it asks;
        // the edit ends as the window hides, as a pending edit.
        {"close box", [](CUID_DataEditorDlg& e) { e.GetWidget()->windowHandle()->close(); }, IDNO, false,
         Fate::Pending, false},
        // Escape belongs to the cell's editor and drops the value; the next one is Exit.
        {"Escape, Escape",
         [&](CUID_DataEditorDlg& e) {
             key(e, Qt::Key_Escape);
             EXPECT_TRUE(e.IsWindowVisible()) << "the first Escape went past the cell's editor";
             key(e, Qt::Key_Escape);
         },
         IDNO, false, Fate::Dropped, false},
        // Enter belongs to the cell's editor and keeps the value as a pending edit; Escape then
        // asks at Exit.
        {"Enter, Escape",
         [&](CUID_DataEditorDlg& e) {
             key(e, Qt::Key_Return);
             EXPECT_TRUE(e.IsWindowVisible()) << "Enter went past the cell's editor";
             EXPECT_EQ(e.m_EditedValues.size(), 1u);
             key(e, Qt::Key_Escape);
         },
         IDYES, true, Fate::Stored, false},
    };
    for (const Door& door : doors) {
        SCOPED_TRACE(door.name);
        DataObject data(3, 3);
        CGD_GraphObject* set = list.Add(data.unknown());
        ASSERT_NE(set, nullptr);
        CUID_DataEditorDlg& editor = Open(set);
        WaitForFill(editor);
        vell::test::Activate(editor.GetWidget());
        double before = 0.0;
        ASSERT_EQ(data.p->get_DataCell(1, 0, &before), S_OK);
        ASSERT_NE(before, 7.0);

        // The second row's first value (grid row 2, Y tick 1, X tick 0) is typed and left in its editor.
        CDataListCtrl& grid = editor.m_ListCtrl;
        const CString shown = grid.GetValueRowCol(2, 1);
        for (int i = 0; i < 3 && !grid.IsActiveCurrentCell(); ++i)
            Click(grid, 1, 1);
        ASSERT_TRUE(grid.IsActiveCurrentCell());
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, "7");
        ASSERT_TRUE(editor.m_EditedValues.empty());

        vell::ScriptedMessageBoxes answers{door.answer};
        door.leave(editor);
        ASSERT_TRUE(vell::test::WaitForPostedCalls());

        EXPECT_EQ(answers.Texts().size(), door.asked ? 1u : 0u);
        EXPECT_EQ(editor.IsWindowVisible() != FALSE, door.open);
        double after = 0.0;
        ASSERT_EQ(data.p->get_DataCell(1, 0, &after), S_OK);
        EXPECT_EQ(after, door.fate == Fate::Stored ? 7.0 : before);
        EXPECT_EQ(editor.m_EditedValues.size(), door.fate == Fate::Pending ? 1u : 0u);
        EXPECT_STREQ(grid.GetValueRowCol(2, 1), door.fate == Fate::Dropped ? shown.GetString() : "7.000000e+00");
        // The editor goes with new data; the loop then runs what its grid had queued.
        data.Fill(2, 2);
        EXPECT_EQ(set->m_pDataEditor, nullptr);
        ASSERT_TRUE(vell::test::WaitForPostedCalls());
        list.RemoveAll();
    }
}

} // namespace

} // namespace trivista
